#include "app/core/network/network_transport.h"

#include "app/core/network/failure_kind.h"
#include "app/core/network/reply_timeouts.h"
#include "app/core/network/response_decoding.h"

#include <QCoro/QCoroSignal>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace ostrevin {

namespace {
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

QNetworkRequest networkRequestFor(const QString &baseUrl, const HttpRequest &request)
{
    QNetworkRequest out(QUrl(baseUrl + request.path));
    // A bearer token must never follow a redirect to another host.
    out.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    for (const auto &[name, value] : request.headers)
        out.setRawHeader(name.toUtf8(), value.toUtf8());
    return out;
}

HeaderMap responseHeaders(const QNetworkReply &reply)
{
    HeaderMap headers;
    for (const auto &[name, value] : reply.rawHeaderPairs())
        headers.append({QString::fromLatin1(name), QString::fromLatin1(value)});
    return headers;
}

// Reads a finished reply that was not aborted by a time-out.
TransportResult resultOf(QNetworkReply &reply, const HttpRequest &request)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (const auto kind = failureKindOf(reply.error(), status.isValid())) {
        // The error's name, not Qt's error text: that text may quote the whole address.
        const char *name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply.error());
        return HttpError(*kind, request, std::nullopt, QString::fromLatin1(name ? name : "network error"));
    }
    if (!status.isValid())
        return HttpError(HttpErrorKind::unknown, request, std::nullopt, QString("the answer has no status"));
    HttpResponse response;
    response.statusCode = status.toInt();
    response.headers = responseHeaders(reply);
    const QString contentType = QString::fromLatin1(reply.rawHeader("Content-Type"));
    try {
        response.data = decodeBody(reply.readAll(), contentType);
    } catch (const std::exception &e) {
        return HttpError(HttpErrorKind::unknown, request, std::nullopt,
                         QString("the answer is not valid JSON: ") + QString::fromUtf8(e.what()));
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
                                   std::chrono::milliseconds receiveTimeout)
    : m_baseUrl(std::move(baseUrl)), m_connectTimeout(connectTimeout), m_receiveTimeout(receiveTimeout)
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
        m_manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    }
    return *m_manager;
}

QCoro::Task<TransportResult> NetworkTransport::send(std::shared_ptr<NetworkTransport> transport, HttpRequest request)
{
    const QNetworkRequest outgoing = networkRequestFor(transport->m_baseUrl, request);
    const QByteArray body = request.body ? QByteArray::fromStdString(request.body->dump()) : QByteArray();
    const std::unique_ptr<QNetworkReply, LaterDeleter> reply(
        transport->manager().sendCustomRequest(outgoing, request.method, body));
    const auto *timeouts = new ReplyTimeouts(reply.get(), transport->m_connectTimeout, transport->m_receiveTimeout);
    if (!reply->isFinished())
        co_await qCoro(reply.get(), &QNetworkReply::finished);
    if (const auto expired = timeouts->expired())
        co_return HttpError(*expired, request, std::nullopt, httpErrorKindName(*expired));
    co_return resultOf(*reply, request);
}

} // namespace ostrevin
