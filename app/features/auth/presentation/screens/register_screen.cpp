#include "app/features/auth/presentation/screens/register_screen.h"

#include "app/core/di/provider_scope.h"
#include "app/core/router/location.h"
#include "app/core/utils/validators.h"
#include "app/features/auth/application/auth_controller.h"

namespace ostrevin {

bool RegisterScreenState::validate()
{
    m_fullNameError = Validators::requiredField(m_fullName);
    m_emailError = Validators::email(m_email);
    m_passwordError = Validators::password(m_password);
    // Against the password as it is now, not as it was when the confirmation was typed.
    m_confirmationError = Validators::confirmPassword(m_confirmation, m_password);
    emit errorsChanged();
    return m_fullNameError.isEmpty() && m_emailError.isEmpty() && m_passwordError.isEmpty()
        && m_confirmationError.isEmpty();
}

QString RegisterScreenState::verificationLocation(const QString &email)
{
    return QStringLiteral("/verify-email?email=") + encodeQueryComponent(Validators::trim(email));
}

QCoro::Task<> RegisterScreenState::_submit()
{
    const auto controller = scope().container().readNotifier(authControllerProvider);
    const QString email = Validators::trim(m_email);
    const QString fullName = Validators::trim(m_fullName);
    const QString password = m_password; // sent exactly as typed
    std::function<QCoro::Task<>()> request = [controller, email, fullName, password] {
        return controller->register_(email, fullName, password);
    };
    const bool registered = co_await runRequest(std::move(request));
    // The address as the field holds it now: the user may have edited it meanwhile.
    if (registered)
        emit this->registered(verificationLocation(m_email));
}

} // namespace ostrevin
