#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>

namespace ostrevin {

class AppRouter;
class NoticeHost;

// What the root view binds to: the router from routerProvider and the window's
// notice host, both found through the provider scope when the root is built.
class PelmarkAppState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(ostrevin::AppRouter *router READ router CONSTANT)
    Q_PROPERTY(ostrevin::NoticeHost *notices READ notices CONSTANT)
public:
    using QObject::QObject;

    AppRouter *router() const { return m_router; }
    NoticeHost *notices() const { return m_notices; }

    void classBegin() override {}
    void componentComplete() override;

private:
    AppRouter *m_router = nullptr;
    NoticeHost *m_notices = nullptr;
};

} // namespace ostrevin
