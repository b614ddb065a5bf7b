#pragma once

#include "app/core/network/http_request.h"
#include "app/core/network/http_response.h"

#include <QString>

#include <exception>
#include <optional>
#include <string>

namespace ostrevin {

// How a request failed, in the client's order.
enum class HttpErrorKind {
    connectionTimeout,
    sendTimeout,
    receiveTimeout,
    badCertificate,
    badResponse, // an answer with a status outside 200 to 299
    cancel,
    connectionError,
    unknown,
};

QString httpErrorKindName(HttpErrorKind kind);

// A failure of the HTTP client: its kind, the request (with its extra values) and the
// answer when one arrived. what() names the kind, the method, the path and the status,
// never a header or a body, so no token or password reaches a log through it.
class HttpError : public std::exception {
public:
    HttpError(HttpErrorKind kind, HttpRequest request, std::optional<HttpResponse> response = std::nullopt,
              QString detail = {}, std::exception_ptr cause = nullptr);

    const char *what() const noexcept override { return m_what.c_str(); }

    HttpErrorKind kind;
    HttpRequest request;
    std::optional<HttpResponse> response;
    QString detail;           // what went wrong, for diagnostics
    std::exception_ptr cause; // the failure inside a hook, when that ended the request

private:
    std::string m_what;
};

} // namespace ostrevin
