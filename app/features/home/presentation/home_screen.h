#pragma once

#include "app/core/di/container.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>

namespace ostrevin {

// The home screen's view of the sign-in state: the greeting follows the state while
// the screen is shown; sign-out is started and not waited for. A sign-out the keychain
// holds up or refuses is said in a notice (still signed in, the token kept); a press
// while one is under way starts no second one.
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
    QCoro::Task<> _logout();

    QString m_greeting;
    bool m_signingOut = false;
    di::Subscription m_subscription;
};

} // namespace ostrevin
