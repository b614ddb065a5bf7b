#pragma once

#include <cstddef>

namespace httplib {
class Server;
}

namespace ostrevin::dev_backend {

class AuthService;

// Binds the /auth endpoints, the JSON error answers and the request log to the server,
// behind the guard of request_guard.h for a server listening on loopback `port`.
void installRoutes(httplib::Server &server, AuthService &service, int port, std::size_t maxBodyBytes);

} // namespace ostrevin::dev_backend
