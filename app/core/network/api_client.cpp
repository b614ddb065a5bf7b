/*
 * Carries each request through one coroutine, exchange: default headers, request hooks, network,
 * then response hooks for a 2xx status or error hooks for anything else. ApiClient is a thin
 * handle on a shared ClientCore, and fetch and post differ just in how the request is made. Hooks
 * can end an exchange early with a response or an error.
 */
#include "app/core/network/api_client.h"

#include "app/core/network/auth_interceptor.h"
#include "app/core/network/content_type_step.h"
#include "app/core/network/network_transport.h"

namespace ostrevin {

namespace detail {
struct ClientCore {
    BaseOptions options;
    Interceptors chain;
    std::shared_ptr<NetworkTransport> transport;
};
} // namespace detail

namespace {
bool isSuccess(int status) { return status >= 200 && status <= 299; }

// One request from the first request hook to the last error hook. It owns its share
// of the client's core, so the client may be destroyed while it runs.
QCoro::Task<HttpResponse> exchange(std::shared_ptr<const detail::ClientCore> core, HttpRequest request)
{
    request.headers = mergeHeaders(core->options.headers, request.headers);
    // A copy, so an interceptor added while this request is waiting does not join it halfway.
    const Interceptors chain = core->chain;

    RequestOutcome prepared = co_await runRequestHooks(chain, std::move(request));
    // A request hook that answers by itself ends the exchange here: nothing is sent, and neither
    // the status check nor the response hooks apply.
    if (auto *response = std::get_if<HttpResponse>(&prepared))
        co_return std::move(*response);
    if (auto *error = std::get_if<HttpError>(&prepared))
        throw std::move(*error);
    // Kept whole for the entire exchange, because the response hooks and a badResponse error need
    // the request as it was sent.
    const HttpRequest ready = std::get<HttpRequest>(std::move(prepared));

    TransportResult result = co_await NetworkTransport::send(core->transport, ready);
    if (auto *response = std::get_if<HttpResponse>(&result)) {
        if (isSuccess(response->statusCode)) {
            ResponseOutcome passed = co_await runResponseHooks(chain, std::move(*response), ready);
            if (auto *accepted = std::get_if<HttpResponse>(&passed))
                co_return std::move(*accepted);
            // An error from the response hooks goes straight to the caller; runErrorHooks below is
            // not reached.
            throw std::get<HttpError>(std::move(passed));
        }
        // A 404, for example, becomes an error that carries its response. The HttpError is
        // complete before the assignment replaces the response it was moved from.
        result = HttpError(HttpErrorKind::badResponse, ready, std::move(*response),
                           QStringLiteral("the status is outside 200 to 299"));
    }

    // By now the result holds an HttpError, from the transport or from the status check. The error
    // hooks may still turn it into a response, which the caller sees as success.
    ErrorOutcome handled = co_await runErrorHooks(chain, std::get<HttpError>(std::move(result)));
    if (auto *recovered = std::get_if<HttpResponse>(&handled))
        co_return std::move(*recovered);
    throw std::get<HttpError>(std::move(handled));
}
} // namespace

QString defaultBaseUrl() { return QString::fromUtf8(OSTREVIN_API_BASE_URL); }

ApiClient::ApiClient(BaseOptions options) : m_core(std::make_shared<detail::ClientCore>())
{
    // A content type already among the default headers wins over options.contentType. The
    // HttpRequest serves here just for its header lookup and setting.
    if (!options.contentType.isEmpty()) {
        HttpRequest defaults;
        defaults.headers = options.headers;
        if (!defaults.hasHeader(u"content-type"))
            defaults.setHeader(QStringLiteral("content-type"), options.contentType);
        options.headers = defaults.headers;
    }
    // The transport is built before the options are moved into the core, as it reads the endpoint
    // from them.
    m_core->transport = std::make_shared<NetworkTransport>(options.endpoint.baseUrl, options.endpoint.connectTimeout,
                                                           options.endpoint.receiveTimeout,
                                                           options.endpoint.totalTimeout);
    m_core->options = std::move(options);
    m_core->chain.append(std::make_shared<ContentTypeStep>());
}

const BaseOptions &ApiClient::options() const { return m_core->options; }

void ApiClient::addInterceptor(std::shared_ptr<Interceptor> interceptor)
{
    m_core->chain.append(std::move(interceptor));
}

Interceptors ApiClient::interceptors() const { return m_core->chain; }

QCoro::Task<HttpResponse> ApiClient::fetch(HttpRequest request) const
{
    // Copied before the first wait, because the client, and m_core with it, may be gone when the
    // coroutine resumes.
    std::shared_ptr<const detail::ClientCore> core = m_core;
    co_return co_await exchange(std::move(core), std::move(request));
}

QCoro::Task<HttpResponse> ApiClient::post(QString path, Json body, QVariantMap extra) const
{
    HttpRequest request;
    request.method = "POST";
    request.path = std::move(path);
    request.body = std::move(body);
    request.extra = std::move(extra);
    std::shared_ptr<const detail::ClientCore> core = m_core;
    co_return co_await exchange(std::move(core), std::move(request));
}

std::shared_ptr<ApiClient> createApiClient(std::shared_ptr<TokenStorage> storage, HeaderMap headers, Endpoint endpoint)
{
    BaseOptions options;
    options.endpoint = std::move(endpoint);
    options.contentType = QStringLiteral("application/json");
    options.headers = std::move(headers); // the client's own copy, order kept
    auto client = std::make_shared<ApiClient>(std::move(options));
    client->addInterceptor(std::make_shared<AuthInterceptor>(std::move(storage)));
    return client;
}

} // namespace ostrevin
