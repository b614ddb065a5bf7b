#pragma once

#include "app/features/auth/presentation/screens/screen_state.h"

#include <QCoro/QCoroTask>
#include <QQmlEngine>

namespace ostrevin {

// The verification notice's one action: asking the backend to send the confirmation
// e-mail again to the address the screen shows. The notice that it was sent appears
// only once the backend has accepted the request.
// The base named in full: Qt 6.4's QML type registrar finds a base class by that only.
class VerifyEmailScreenState : public ostrevin::ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email MEMBER m_email NOTIFY emailChanged)
public:
    using ScreenState::ScreenState;

    // The resend button's action: the shared submit, so it is ignored while a resend
    // is under way.
    Q_INVOKABLE void resend() { submit(); }

signals:
    void emailChanged();

protected:
    QCoro::Task<> _submit() override;

private:
    QString m_email;
};

} // namespace ostrevin
