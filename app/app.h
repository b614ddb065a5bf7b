#pragma once

#include "app/core/notices/notice_host.h"
#include "app/core/router/app_router.h"

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>

namespace ostrevin {

// What the root view binds to: the router from routerProvider and the window's
// notice host, both found through the provider scope when the root is built.
class PelmarkAppState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(ostrevin::AppRouter *router READ router NOTIFY ready)
    Q_PROPERTY(ostrevin::NoticeHost *notices READ notices NOTIFY ready)
public:
    using QObject::QObject;

    AppRouter *router() const { return m_router; }
    NoticeHost *notices() const { return m_notices; }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void ready();

private:
    AppRouter *m_router = nullptr;
    NoticeHost *m_notices = nullptr;
};

} // namespace ostrevin
