#include "app/core/network/failure_kind.h"

namespace ostrevin {

std::optional<HttpErrorKind> failureKindOf(QNetworkReply::NetworkError error, bool answered)
{
    using E = QNetworkReply::NetworkError;
    switch (error) {
    case E::NoError:
        return std::nullopt;
    case E::TimeoutError:
        // The only time-out Qt reports by itself is the operating system's on connect.
        return HttpErrorKind::connectionTimeout;
    case E::SslHandshakeFailedError:
        return HttpErrorKind::badCertificate;
    case E::OperationCanceledError:
        return HttpErrorKind::cancel;
    case E::TooManyRedirectsError:
    case E::InsecureRedirectError:
        // A redirect we did not follow: the redirect answer itself is the response.
        if (answered)
            return std::nullopt;
        return HttpErrorKind::connectionError;
    default:
        break;
    }
    const int code = int(error);
    if (code < 100)
        // Network failures: before any answer the server was not reached; after it the
        // answer broke off and nothing usable arrived.
        return answered ? HttpErrorKind::unknown : HttpErrorKind::connectionError;
    if (code < 200)
        // Proxy failures; a 407 answer is filed here too, and stands as a response.
        return answered ? std::nullopt : std::optional(HttpErrorKind::connectionError);
    // Qt files each error status under a name of its own (400 and 418 among the
    // protocol errors); an answer that came is judged by its status.
    const bool filedStatus = (code > 200 && code < 300) || (code > 400 && code < 500)
        || error == E::ProtocolInvalidOperationError;
    if (filedStatus && answered)
        return std::nullopt;
    return HttpErrorKind::unknown; // other protocol failures: the answer could not be read
}

} // namespace ostrevin
