#pragma once

#include "app/features/auth/presentation/screens/screen_state.h"

#include <QCoro/QCoroTask>
#include <QQmlEngine>

namespace ostrevin {

// The registration screen's state: the four texts the fields hold, their messages, the
// busy flag and the submit sequence. A registration signs nobody in; on success the
// view goes on to the verification notice with the location given by `registered`.
// The base named in full: Qt 6.4's QML type registrar finds a base class by that only.
class RegisterScreenState : public ostrevin::ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString fullName MEMBER m_fullName NOTIFY fullNameChanged)
    Q_PROPERTY(QString email MEMBER m_email NOTIFY emailChanged)
    Q_PROPERTY(QString password MEMBER m_password NOTIFY passwordChanged)
    Q_PROPERTY(QString confirmation MEMBER m_confirmation NOTIFY confirmationChanged)
    Q_PROPERTY(QString fullNameError READ fullNameError NOTIFY errorsChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY errorsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY errorsChanged)
    Q_PROPERTY(QString confirmationError READ confirmationError NOTIFY errorsChanged)
public:
    using ScreenState::ScreenState;

    QString fullNameError() const { return m_fullNameError; }
    QString emailError() const { return m_emailError; }
    QString passwordError() const { return m_passwordError; }
    QString confirmationError() const { return m_confirmationError; }

    // "/verify-email" with the address, trimmed and percent-encoded, as its query value.
    static QString verificationLocation(const QString &email);

signals:
    void fullNameChanged();
    void emailChanged();
    void passwordChanged();
    void confirmationChanged();
    void errorsChanged();
    // The backend accepted the account; the view goes to `location`.
    void registered(const QString &location);

protected:
    bool validate() override;
    QCoro::Task<> _submit() override;
    QString keychainFailureLead() const override { return QStringLiteral("A regisztráció nem sikerült."); }

private:
    QString m_fullName, m_email, m_password, m_confirmation;
    QString m_fullNameError, m_emailError, m_passwordError, m_confirmationError;
};

} // namespace ostrevin
