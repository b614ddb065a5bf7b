#include "app/features/auth/presentation/screens/login_screen.h"

#include "app/core/di/provider_scope.h"
#include "app/core/utils/validators.h"
#include "app/features/auth/application/auth_controller.h"

namespace ostrevin {

bool LoginScreenState::validate()
{
    m_emailError = Validators::email(m_email);
    m_passwordError = Validators::password(m_password);
    emit errorsChanged();
    return m_emailError.isEmpty() && m_passwordError.isEmpty();
}

QCoro::Task<> LoginScreenState::_submit()
{
    const auto controller = scope().container().readNotifier(authControllerProvider);
    const QString email = Validators::trim(m_email);
    const QString password = m_password; // sent exactly as typed
    // Success needs no step of the screen's own: the route guard shows home.
    std::function<QCoro::Task<>()> request = [controller, email, password] {
        return controller->login(email, password);
    };
    co_await runRequest(std::move(request));
}

} // namespace ostrevin
