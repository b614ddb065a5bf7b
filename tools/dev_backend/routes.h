#pragma once

namespace httplib {
class Server;
}

namespace ostrevin::dev_backend {

class AuthService;

// Binds the /auth endpoints, the JSON error answers and the request log to the server.
void installRoutes(httplib::Server &server, AuthService &service);

} // namespace ostrevin::dev_backend
