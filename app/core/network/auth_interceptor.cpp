#include "app/core/network/auth_interceptor.h"

#include "app/core/network/request_flags.h"
#include "app/core/storage/token_storage.h"

namespace ostrevin {

AuthInterceptor::AuthInterceptor(std::shared_ptr<TokenStorage> storage) : m_storage(std::move(storage)) {}

// Both hooks copy the storage handle first: the interceptor may be gone by the time a
// wait ends. A failing store read or clear is left to the chain (see Interceptor).

QCoro::Task<> AuthInterceptor::onRequest(HttpRequest request, RequestHandler handler)
{
    const auto storage = m_storage;
    if (!isSkipAuth(request.extra)) {
        const std::optional<QString> token = co_await storage->readAccessToken();
        if (token)
            request.setHeader(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *token);
    }
    handler.next(std::move(request));
}

QCoro::Task<> AuthInterceptor::onError(HttpError error, ErrorHandler handler)
{
    const auto storage = m_storage;
    const bool flagged = isSkipAuth(error.request.extra);
    if (error.response && error.response->statusCode == 401 && !flagged)
        co_await storage->clear();
    handler.next(std::move(error));
}

} // namespace ostrevin
