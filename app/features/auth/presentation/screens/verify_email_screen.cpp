#include "app/features/auth/presentation/screens/verify_email_screen.h"

#include "app/core/di/provider_scope.h"
#include "app/features/auth/data/auth_repository.h"
#include "app/features/auth/data/verification_request.h"

namespace ostrevin {

QCoro::Task<> VerifyEmailScreenState::_submit()
{
    const auto client = scope().container().read(apiClientProvider);
    const QString email = m_email; // the address as shown, possibly empty
    // The notice says the e-mail went out again only once the backend took the request.
    std::function<QCoro::Task<>()> request = [client, email] { return resendVerification(client, email); };
    if (co_await runRequest(std::move(request)))
        showNotice(QStringLiteral("Megerősítő emailt újraküldtük."));
}

} // namespace ostrevin
