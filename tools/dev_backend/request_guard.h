#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace httplib {
struct Request;
}

namespace ostrevin::dev_backend {

struct Refusal {
    int status;
    std::string detail;
};

// Decides, from the request line and headers alone and before any body is read, whether
// a request may reach the endpoints. Only a Host naming this server's loopback address
// (127.0.0.1, localhost or [::1], with `port`) is served, so a web page cannot reach the
// server through a DNS name (rebinding); a body needs a Content-Length within
// `maxBodyBytes` (a chunked body has no bound) and the application/json type, so a page
// cannot send it as a form without the browser asking first.
std::optional<Refusal> refusalFor(const httplib::Request &request, int port, std::size_t maxBodyBytes);

} // namespace ostrevin::dev_backend
