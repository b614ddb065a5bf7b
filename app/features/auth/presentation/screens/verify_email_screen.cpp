#include "app/features/auth/presentation/screens/verify_email_screen.h"

#include "app/core/di/provider_scope.h"
#include "app/core/errors/error_reporting.h"
#include "app/core/network/api_exception.h"
#include "app/features/auth/data/auth_repository.h"
#include "app/features/auth/data/verification_request.h"

namespace ostrevin {

void VerifyEmailScreenState::resend()
{
    if (busy())
        return;
    runDetached(_resend());
}

QCoro::Task<> VerifyEmailScreenState::_resend()
{
    auto client = scope().container().read(apiClientProvider);
    setBusy(true);
    const QPointer<VerifyEmailScreenState> self(this);
    const QString email = m_email; // the address as shown, possibly empty
    std::exception_ptr unhandled;
    try {
        co_await resendVerification(std::move(client), email);
        if (self)
            self->showNotice(QString("Megerősítő emailt újraküldtük."));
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
