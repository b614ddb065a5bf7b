#include "app/features/auth/presentation/screens/verify_email_screen.h"

#include "app/core/di/provider_scope.h"
#include "app/features/auth/data/auth_repository.h"

namespace ostrevin {

QCoro::Task<> VerifyEmailScreenState::_submit()
{
    const auto repository = scope().container().read(authRepositoryProvider);
    const QString email = m_email; // the address as shown, possibly empty
    // The notice says the e-mail went out again only once the backend took the request.
    std::function<QCoro::Task<>()> request = [repository, email] { return repository->resendVerification(email); };
    if (co_await runRequest(std::move(request)))
        showNotice(QStringLiteral("Megerősítő emailt újraküldtük."));
}

} // namespace ostrevin
