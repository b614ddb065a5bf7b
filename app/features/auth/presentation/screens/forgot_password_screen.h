#pragma once

#include "app/features/auth/presentation/screens/screen_state.h"

#include <QCoro/QCoroTask>
#include <QQmlEngine>

namespace ostrevin {

// The password-reset request screen's state: the address the field holds, its
// message, the busy flag, and the sent flag that switches the view to the
// confirmation once the backend has accepted a request (for good).
// The base named in full: Qt 6.4's QML type registrar finds a base class by that only.
class ForgotPasswordScreenState : public ostrevin::ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email MEMBER m_email NOTIFY emailChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY errorsChanged)
    Q_PROPERTY(bool sent READ sent NOTIFY sentChanged)
    // The field's text without surrounding white space, as the confirmation shows it.
    Q_PROPERTY(QString trimmedEmail READ trimmedEmail NOTIFY emailChanged)
public:
    using ScreenState::ScreenState;

    QString emailError() const { return m_emailError; }
    bool sent() const { return m_sent; }
    QString trimmedEmail() const;

signals:
    void emailChanged();
    void errorsChanged();
    void sentChanged();

protected:
    bool validate() override;
    QCoro::Task<> _submit() override;

private:
    void markSent();

    QString m_email, m_emailError;
    bool m_sent = false;
};

} // namespace ostrevin
