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
    const bool transport = code < 200; // network and proxy failures
    // Qt files a 400 answer under protocol errors (ProtocolInvalidOperationError).
    const bool statusError = (code > 200 && code < 300) || (code > 400 && code < 500)
        || error == E::ProtocolInvalidOperationError;
    if (transport)
        // Before any answer the server was not reached; after it the answer broke off
        // and nothing usable arrived.
        return answered ? HttpErrorKind::unknown : HttpErrorKind::connectionError;
    if (statusError && answered)
        return std::nullopt; // a 4xx or 5xx answer, judged by its status
    return HttpErrorKind::unknown; // protocol failures: the answer could not be read
}

} // namespace ostrevin
