/*
 * Checks the typed address, passes it to the repository's reset request and flips the sent flag
 * once runRequest reports success.
 */
#include "app/features/auth/presentation/screens/forgot_password_screen.h"

#include "app/core/di/provider_scope.h"
#include "app/core/utils/validators.h"
#include "app/features/auth/data/auth_repository.h"

namespace ostrevin {

QString ForgotPasswordScreenState::trimmedEmail() const { return Validators::trim(m_email); }

bool ForgotPasswordScreenState::validate()
{
    m_emailError = Validators::email(m_email);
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

QCoro::Task<> ForgotPasswordScreenState::_submit()
{
    const auto repository = scope().container().read(authRepositoryProvider);
    // Taken before the wait, so an edit made meanwhile does not alter the address being sent.
    const QString email = Validators::trim(m_email);
    std::function<QCoro::Task<>()> request = [repository, email] { return repository->forgotPassword(email); };
    // False also when the screen has gone, so markSent never runs on a destroyed object.
    if (co_await runRequest(std::move(request)))
        markSent();
}

} // namespace ostrevin
