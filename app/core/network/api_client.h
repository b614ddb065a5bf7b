#pragma once

#include "app/core/device/header_map.h"
#include "app/core/network/http_error.h"
#include "app/core/network/http_request.h"
#include "app/core/network/http_response.h"
#include "app/core/network/interceptor_chain.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <memory>

namespace ostrevin {

class TokenStorage;

namespace detail {
struct ClientCore;
}

inline constexpr std::chrono::milliseconds kConnectTimeout{15000};
inline constexpr std::chrono::milliseconds kReceiveTimeout{15000};
// The whole exchange, redirects included: well past a slow but steady answer, short of
// a user giving up.
inline constexpr std::chrono::milliseconds kTotalTimeout{60000};

// The backend address the program was built with.
QString defaultBaseUrl();

// Where the backend is and how long to wait for it. Tests point it elsewhere and
// shorten the waits; the program always uses the defaults.
struct Endpoint {
    QString baseUrl = defaultBaseUrl();
    std::chrono::milliseconds connectTimeout = kConnectTimeout;
    std::chrono::milliseconds receiveTimeout = kReceiveTimeout;
    std::chrono::milliseconds totalTimeout = kTotalTimeout;
};

struct BaseOptions {
    Endpoint endpoint;
    QString contentType = QStringLiteral("application/json");
    HeaderMap headers; // sent with every request, followed by "content-type"
};

// The HTTP client: every request gets the default headers, runs through the
// interceptor chain (the content-type step first), goes over the network and comes
// back through the chain. Statuses 200 to 299 succeed; anything else fails with an
// HttpError. Destroying the client does not cut off requests in flight: each keeps
// what it needs until it ends.
class ApiClient {
public:
    explicit ApiClient(BaseOptions options);

    const BaseOptions &options() const;
    void addInterceptor(std::shared_ptr<Interceptor> interceptor);
    Interceptors interceptors() const;

    // Completes with the response, or fails with HttpError.
    QCoro::Task<HttpResponse> fetch(HttpRequest request) const;
    QCoro::Task<HttpResponse> post(QString path, Json body, QVariantMap extra = {}) const;

private:
    std::shared_ptr<detail::ClientCore> m_core;
};

// The client of the program: the device headers as default headers and an
// AuthInterceptor over `storage` at the end of the chain.
std::shared_ptr<ApiClient> createApiClient(std::shared_ptr<TokenStorage> storage, HeaderMap headers,
                                           Endpoint endpoint = {});

} // namespace ostrevin
