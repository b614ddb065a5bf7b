#include "app/features/auth/presentation/screens/login_screen.h"

#include "app/core/di/provider_scope.h"
#include "app/core/errors/error_reporting.h"
#include "app/core/network/api_exception.h"
#include "app/core/utils/validators.h"
#include "app/features/auth/application/auth_controller.h"

namespace ostrevin {

bool LoginScreenState::validate()
{
    m_emailError = Validators::email(m_email).value_or(QString());
    m_passwordError = Validators::password(m_password).value_or(QString());
    emit errorsChanged();
    return m_emailError.isEmpty() && m_passwordError.isEmpty();
}

void LoginScreenState::submit() { runDetached(_submit()); }

QCoro::Task<> LoginScreenState::_submit()
{
    if (!validate())
        co_return;
    emit focusReleased();
    setBusy(true);
    const QPointer<LoginScreenState> self(this);
    const auto controller = scope().container().readNotifier(authControllerProvider);
    const QString email = m_email.trimmed();
    const QString password = m_password; // sent exactly as typed
    std::exception_ptr unhandled;
    try {
        co_await controller->login(email, password);
    } catch (const ApiException &e) {
        if (self)
            self->_showError(e.message);
    } catch (...) {
        unhandled = std::current_exception();
    }
    if (self)
        self->setBusy(false);
    if (unhandled)
        std::rethrow_exception(unhandled);
}

void LoginScreenState::_showError(const QString &message) { showNotice(message); }

} // namespace ostrevin
