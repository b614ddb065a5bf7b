#include "app/features/auth/presentation/screens/forgot_password_screen.h"

#include "app/core/di/provider_scope.h"
#include "app/core/errors/error_reporting.h"
#include "app/core/network/api_exception.h"
#include "app/core/utils/validators.h"
#include "app/features/auth/data/auth_repository.h"

namespace ostrevin {

QString ForgotPasswordScreenState::trimmedEmail() const { return Validators::trim(m_email); }

bool ForgotPasswordScreenState::validate()
{
    m_emailError = Validators::email(m_email).value_or(QString());
    emit errorsChanged();
    return m_emailError.isEmpty();
}

void ForgotPasswordScreenState::markSent()
{
    if (m_sent)
        return;
    m_sent = true;
    emit sentChanged();
}

void ForgotPasswordScreenState::submit() { runDetached(_submit()); }

QCoro::Task<> ForgotPasswordScreenState::_submit()
{
    if (!validate())
        co_return;
    emit focusReleased();
    setBusy(true);
    const QPointer<ForgotPasswordScreenState> self(this);
    const auto repository = scope().container().read(authRepositoryProvider);
    const QString email = Validators::trim(m_email);
    std::exception_ptr unhandled;
    try {
        co_await repository->forgotPassword(email);
        if (self)
            self->markSent();
    } catch (const ApiException &e) {
        if (self)
            self->showNotice(e.message);
    } catch (...) {
        unhandled = std::current_exception();
    }
    if (self)
        self->setBusy(false);
    if (unhandled)
        std::rethrow_exception(unhandled);
}

} // namespace ostrevin
