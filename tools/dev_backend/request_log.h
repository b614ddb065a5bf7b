#pragma once

#include <string>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace ostrevin::dev_backend {

// One line per answered request: method, path (without the query, which may carry a
// link token), status and the five device headers. Bodies and the Authorization header
// are never part of it.
std::string requestLogLine(const httplib::Request &request, const httplib::Response &response);

} // namespace ostrevin::dev_backend
