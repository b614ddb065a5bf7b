#include "auth_service.h"
#include "console.h"
#include "jwt.h"
#include "options.h"
#include "routes.h"
#include "secure_random.h"
#include "user_store.h"

#include <httplib.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace {

using namespace ostrevin::dev_backend;

constexpr std::size_t kMaxBodyBytes = std::size_t{64} * 1024;
constexpr std::size_t kMinSecretBytes = 32;

// The file's bytes are the key; one trailing line break (as editors and `echo` leave it)
// is not part of it.
std::vector<unsigned char> readSecret(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("secret file " + file.string() + ": cannot be opened");
    std::vector<unsigned char> key{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!key.empty() && key.back() == '\n')
        key.pop_back();
    if (!key.empty() && key.back() == '\r')
        key.pop_back();
    if (key.size() < kMinSecretBytes)
        throw std::runtime_error("secret file " + file.string() + ": the key must be at least 32 bytes");
    return key;
}

int run(const Options &options)
{
    JwtSigner signer(options.secretFile ? readSecret(*options.secretFile) : randomBytes(kMinSecretBytes));
    UserStore store(options.usersFile);
    store.load();

    httplib::Server server;
    // SO_REUSEADDR rather than the library's SO_REUSEPORT: a fixed port is free again
    // as soon as its last connections are only waiting out TIME_WAIT, yet a second
    // server on a port that is still listened on fails instead of sharing it.
    server.set_socket_options([](socket_t sock) {
        const int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    const std::string host = "127.0.0.1";
    int port = options.port;
    if (port == 0)
        port = server.bind_to_any_port(host);
    else if (!server.bind_to_port(host, port))
        port = -1;
    if (port < 0) {
        printErrorLine("cannot listen on " + host + ':' + std::to_string(options.port));
        return 1;
    }
    const std::string origin = "http://" + host + ':' + std::to_string(port);

    AuthService::Settings settings;
    settings.accessTokenLifetime = options.tokenLifetime;
    settings.autoConfirm = options.autoConfirm;
    AuthService service(store, std::move(signer), settings,
                        [origin](const std::string &pathAndQuery) { printLine(origin + pathAndQuery); });
    installRoutes(server, service, port, kMaxBodyBytes);

    printLine("listening on " + host + ':' + std::to_string(port));
    return server.listen_after_bind() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // A reader that goes away must not kill the server through a write to a closed pipe.
    std::signal(SIGPIPE, SIG_IGN);

    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const auto parsed = parseOptions(args);
    const std::string_view program = argc > 0 ? argv[0] : "ostrevin_dev_backend";
    if (std::holds_alternative<HelpRequested>(parsed)) {
        printLine(usageText(program));
        return 0;
    }
    if (const auto *error = std::get_if<OptionsError>(&parsed)) {
        printErrorLine(error->message);
        printErrorLine(usageText(program));
        return 2;
    }
    try {
        return run(std::get<Options>(parsed));
    } catch (const std::exception &error) {
        printErrorLine(error.what());
        return 1;
    }
}
