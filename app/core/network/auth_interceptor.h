#pragma once

#include "app/core/network/interceptor.h"

#include <memory>

namespace ostrevin {

class TokenStorage;

// Attaches the stored access token to every request not flagged "skipAuth", and
// clears the stored credentials when such a request is answered with 401. Holds the
// shared TokenStorage and nothing else; the token is read afresh for every request.
class AuthInterceptor : public Interceptor {
public:
    explicit AuthInterceptor(std::shared_ptr<TokenStorage> storage);

    QCoro::Task<> onRequest(HttpRequest request, RequestHandler handler) override;
    QCoro::Task<> onError(HttpError error, ErrorHandler handler) override;

    const std::shared_ptr<TokenStorage> &storage() const { return m_storage; }

private:
    std::shared_ptr<TokenStorage> m_storage;
};

} // namespace ostrevin
