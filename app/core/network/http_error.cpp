/*
 * Turns a failure kind into fixed wording and builds an error's message from it once, in the
 * constructor. The message joins kind, method, path, status and detail, and what() then hands out
 * the stored text, so later changes to the public fields do not show in it.
 */
#include "app/core/network/http_error.h"

namespace ostrevin {

QString httpErrorKindName(HttpErrorKind kind)
{
    switch (kind) {
    case HttpErrorKind::connectionTimeout:
        return QStringLiteral("connection timeout");
    case HttpErrorKind::sendTimeout:
        return QStringLiteral("send timeout");
    case HttpErrorKind::receiveTimeout:
        return QStringLiteral("receive timeout");
    case HttpErrorKind::badCertificate:
        return QStringLiteral("bad certificate");
    case HttpErrorKind::badResponse:
        return QStringLiteral("bad response");
    case HttpErrorKind::cancel:
        return QStringLiteral("cancel");
    case HttpErrorKind::connectionError:
        return QStringLiteral("connection error");
    case HttpErrorKind::unknown:
        break;
    }
    return QStringLiteral("unknown");
}

HttpError::HttpError(HttpErrorKind kind, HttpRequest request, std::optional<HttpResponse> response, QString detail,
                     std::exception_ptr cause)
    : kind(kind), request(std::move(request)), response(std::move(response)), detail(std::move(detail)),
      cause(std::move(cause))
{
    // The query is left out: a one-time link may carry a token there.
    const QString path = this->request.path.section(QLatin1Char('?'), 0, 0);
    // The parameters of the same names have been moved from, so the members are read through
    // this->. A badResponse for GET /a?t=1 with status 404 and no detail gives "bad response on
    // GET /a (status 404)".
    QString text = httpErrorKindName(kind) + QStringLiteral(" on ") + QString::fromLatin1(this->request.method)
        + QLatin1Char(' ') + path;
    if (this->response)
        text += QStringLiteral(" (status %1)").arg(this->response->statusCode);
    if (!this->detail.isEmpty())
        text += QStringLiteral(": ") + this->detail;
    m_what = text.toStdString();
}

} // namespace ostrevin
