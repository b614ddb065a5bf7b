#include "app/core/network/network_transport.h"

#include "app/core/network/answer_body.h"
#include "app/core/network/failure_kind.h"
#include "app/core/network/header_safety.h"
#include "app/core/network/reply_timeouts.h"
#include "app/core/network/response_decoding.h"

#include <QCoro/QCoroSignal>
#include <QDeadlineTimer>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace ostrevin {

namespace {
// More hops than any sane backend needs; a loop of redirects ends as the last answer.
constexpr int kMaxRedirects = 5;

void useSystemProxies()
{
    // Users behind a proxy expect a desktop program to follow the system's settings.
    // The application-wide factory (unlike a manager's own) never proxies loopback
    // addresses, so a local backend stays reachable.
    static const bool once = [] {
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        return true;
    }();
    Q_UNUSED(once);
}

QNetworkRequest networkRequestFor(const QUrl &url, const HttpRequest &request)
{
    QNetworkRequest out(url);
    // Qt would turn a POST redirected by 301, 302 or 303 into a GET without its body,
    // and the request would look accepted; redirects are judged here instead.
    out.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto &[name, value] : request.headers)
        out.setRawHeader(name.toUtf8(), value.toUtf8());
    return out;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    const int defaultPort = a.scheme() == QStringLiteral("https") ? 443 : 80;
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port(defaultPort) == b.port(defaultPort);
}

// Where a 307 or 308 answer may be followed to, or nothing.
std::optional<QUrl> followableRedirect(const QNetworkReply &reply, int status)
{
    if (status != 307 && status != 308)
        return std::nullopt;
    const QByteArray location = reply.rawHeader("Location");
    if (location.isEmpty())
        return std::nullopt;
    const QUrl target = reply.url().resolved(QUrl::fromEncoded(location, QUrl::StrictMode));
    if (!target.isValid() || !sameOrigin(reply.url(), target))
        return std::nullopt;
    return target;
}

HeaderMap responseHeaders(const QNetworkReply &reply)
{
    HeaderMap headers;
    for (const auto &[name, value] : reply.rawHeaderPairs())
        headers.append({QString::fromLatin1(name), QString::fromLatin1(value)});
    return headers;
}

// A transport failure of a finished reply that was neither timed out nor cut.
std::optional<HttpError> failureOf(const QNetworkReply &reply, const HttpRequest &request)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (const auto kind = failureKindOf(reply.error(), status.isValid())) {
        // The error's name, not Qt's error text: that text may quote the whole address.
        const char *name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply.error());
        return HttpError(*kind, request, std::nullopt, QString::fromLatin1(name ? name : "network error"));
    }
    if (!status.isValid())
        return HttpError(HttpErrorKind::unknown, request, std::nullopt, QStringLiteral("the answer has no status"));
    return std::nullopt;
}

TransportResult responseOf(const QNetworkReply &reply, QByteArray body, const HttpRequest &request)
{
    HttpResponse response;
    response.statusCode = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.headers = responseHeaders(reply);
    const QString contentType = QString::fromLatin1(reply.rawHeader("Content-Type"));
    try {
        response.data = decodeBody(body, contentType);
    } catch (const Json::parse_error &e) {
        // The kind and the place only: the reader's own message quotes the text it
        // read, which may be a piece of a token.
        return HttpError(
            HttpErrorKind::unknown, request, std::nullopt,
            QStringLiteral("the answer is not valid JSON (error %1 at byte %2)").arg(e.id).arg(qulonglong(e.byte)));
    }
    return response;
}
} // namespace

void NetworkTransport::LaterDeleter::operator()(QObject *object) const
{
    // Deleting a manager or a reply while one of its signals is being delivered would
    // pull the object away under Qt's feet; the event loop deletes it safely later.
    object->deleteLater();
}

NetworkTransport::NetworkTransport(QString baseUrl, std::chrono::milliseconds connectTimeout,
                                   std::chrono::milliseconds receiveTimeout, std::chrono::milliseconds totalTimeout)
    : m_baseUrl(std::move(baseUrl)), m_connectTimeout(connectTimeout), m_receiveTimeout(receiveTimeout),
      m_totalTimeout(totalTimeout)
{
}

NetworkTransport::~NetworkTransport() = default;

QNetworkAccessManager &NetworkTransport::manager()
{
    // Made with the first request, not with the client: a start that ends on a screen
    // waiting for the user never needs the network stack (about a megabyte resident).
    if (!m_manager) {
        useSystemProxies();
        m_manager.reset(new QNetworkAccessManager);
        m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    return *m_manager;
}

QCoro::Task<TransportResult> NetworkTransport::send(std::shared_ptr<NetworkTransport> transport, HttpRequest request)
{
    if (const auto unsafe = firstUnsafeHeader(request.headers))
        // Never sent: a line break in a value would add headers or requests of its own.
        co_return HttpError(HttpErrorKind::unknown, request, std::nullopt,
                            QStringLiteral("the header %1 holds a control character").arg(*unsafe));
    const QDeadlineTimer deadline = transport->m_totalTimeout.count() > 0 ? QDeadlineTimer(transport->m_totalTimeout)
                                                                          : QDeadlineTimer(QDeadlineTimer::Forever);
    const QByteArray body = request.body ? QByteArray::fromStdString(request.body->dump()) : QByteArray();
    QUrl url(transport->m_baseUrl + request.path);
    for (int hop = 0;; ++hop) {
        const std::unique_ptr<QNetworkReply, LaterDeleter> reply(
            transport->manager().sendCustomRequest(networkRequestFor(url, request), request.method, body));
        const auto *timeouts = new ReplyTimeouts(reply.get(), transport->m_connectTimeout, transport->m_receiveTimeout,
                                                 deadline);
        auto *answer = new AnswerBody(reply.get(), kMaxAnswerBytes);
        if (!reply->isFinished())
            co_await qCoro(reply.get(), &QNetworkReply::finished);
        if (const auto expired = timeouts->expired())
            co_return HttpError(*expired, request, std::nullopt, httpErrorKindName(*expired));
        if (answer->tooLarge())
            co_return HttpError(HttpErrorKind::badResponse, request, std::nullopt,
                                QStringLiteral("the answer is larger than %1 bytes").arg(kMaxAnswerBytes));
        if (auto failure = failureOf(*reply, request))
            co_return std::move(*failure);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (hop < kMaxRedirects) {
            if (const auto target = followableRedirect(*reply, status)) {
                url = *target;
                continue;
            }
        }
        co_return responseOf(*reply, answer->take(), request);
    }
}

} // namespace ostrevin
