#pragma once

#include "app/core/di/container.h"

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>

namespace ostrevin {

// The home screen's view of the sign-in state: the greeting follows the state while
// the screen is shown; sign-out is started and not waited for.
class HomeScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString greeting READ greeting NOTIFY greetingChanged)
public:
    using QObject::QObject;

    QString greeting() const { return m_greeting; }
    Q_INVOKABLE void logout();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void greetingChanged();

private:
    void setGreeting(const QString &greeting);

    QString m_greeting;
    di::Subscription m_subscription;
};

} // namespace ostrevin
