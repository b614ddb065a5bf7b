#pragma once

#include "app/features/auth/presentation/screens/screen_state.h"

#include <QCoro/QCoroTask>
#include <QQmlEngine>

namespace ostrevin {

// The sign-in screen's state: the two texts the fields hold, their messages, the busy
// flag, and the submit sequence. Navigation after a sign-in is the route guard's job.
// The base named in full: Qt 6.4's QML type registrar finds a base class by that only.
class LoginScreenState : public ostrevin::ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email MEMBER m_email NOTIFY emailChanged)
    Q_PROPERTY(QString password MEMBER m_password NOTIFY passwordChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY errorsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY errorsChanged)
public:
    using ScreenState::ScreenState;

    QString emailError() const { return m_emailError; }
    QString passwordError() const { return m_passwordError; }

signals:
    void emailChanged();
    void passwordChanged();
    void errorsChanged();

protected:
    bool validate() override;
    QCoro::Task<> _submit() override;
    QString keychainFailureLead() const override { return QStringLiteral("A bejelentkezés nem sikerült."); }

private:
    QString m_email, m_password, m_emailError, m_passwordError;
};

} // namespace ostrevin
