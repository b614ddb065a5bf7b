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

// Before the body is read: a body must come with a Content-Length within `maxBodyBytes`
// (without one, or chunked, it has no bound). A request refused here cannot be read to its end, so
// its connection must close.
std::optional<Refusal> unreadableBody(const httplib::Request &request, std::size_t maxBodyBytes);

// Before an endpoint runs: only a Host naming this server's loopback address (127.0.0.1,
// localhost or [::1], with `port`) is served, so a web page cannot reach the server
// through a DNS name (rebinding); a POST needs a body of the application/json type, so a
// page cannot send one as a form without the browser asking first.
std::optional<Refusal> refusalFor(const httplib::Request &request, int port);

} // namespace ostrevin::dev_backend
