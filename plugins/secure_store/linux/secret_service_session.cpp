// Opens libsecret's session with the Secret Service before the first keychain job.
//
// QtKeychain loads libsecret only when its first job starts, and libsecret's password
// calls then create its shared backend (the Secret Service proxy) and open an encrypted
// session (a key exchange) before they touch an item: 20-40 ms on the start-up path.
// Asking libsecret for that same shared backend with a session now does this work while
// the program starts; the first job then finds both ready. libsecret is loaded the way
// QtKeychain loads it, so both use the one instance.
#include "plugins/secure_store/keychain_backend.h"
#include "plugins/secure_store/linux/desktop_keychain.h"

#include <QLibrary>

#include <utility>
#include <vector>

namespace ostrevin::keychain {

namespace {
// GLib's types are only passed through: opaque here, so no GLib headers are needed.
struct GObject;
struct GAsyncResult;
struct GCancellable;
struct GError;
using GAsyncReadyCallback = void (*)(GObject *source, GAsyncResult *result, void *userData);
using BackendGet = void (*)(int flags, GCancellable *cancellable, GAsyncReadyCallback callback, void *userData);
using BackendGetFinish = GObject *(*)(GAsyncResult *result, GError **error);
using ErrorFree = void (*)(GError *error);

constexpr int kBackendOpenSession = 1 << 1; // SECRET_BACKEND_OPEN_SESSION

struct Libsecret {
    BackendGet get = nullptr;
    BackendGetFinish getFinish = nullptr;
    ErrorFree errorFree = nullptr;
};

const Libsecret &libsecret()
{
    static const Libsecret functions = [] {
        // Stays loaded: QtKeychain loads the same library for its jobs.
        QLibrary library(QStringLiteral("secret-1"), 0);
        Libsecret found;
        if (!library.load())
            return found;
        found.get = reinterpret_cast<BackendGet>(library.resolve("secret_backend_get"));
        found.getFinish = reinterpret_cast<BackendGetFinish>(library.resolve("secret_backend_get_finish"));
        found.errorFree = reinterpret_cast<ErrorFree>(library.resolve("g_error_free"));
        if (!found.getFinish || !found.errorFree)
            found.get = nullptr;
        return found;
    }();
    return functions;
}

// One opening a process: every registration waits for the same one, since a second
// request made while the first is under way would create a backend of its own.
struct Opening {
    bool started = false;
    bool finished = false;
    std::vector<std::function<void()>> waiting;
};
Opening &opening()
{
    static Opening state;
    return state;
}

void onBackend(GObject *, GAsyncResult *result, void *)
{
    GError *error = nullptr;
    // The backend it returns is libsecret's shared one and stays referenced, as in
    // libsecret's own password calls: its first finish makes it the cached instance.
    libsecret().getFinish(result, &error);
    if (error)
        libsecret().errorFree(error); // the first job then meets the fault itself
    Opening &state = opening();
    state.finished = true;
    const std::vector<std::function<void()>> waiting = std::exchange(state.waiting, {});
    for (const auto &done : waiting)
        done();
}
} // namespace

void openSession(std::function<void()> done)
{
    decideStore([done = std::move(done)]() mutable {
        Opening &state = opening();
        // Where the entries live in KWallet there is nothing to open ahead of QtKeychain.
        if (!state.started && !secretServiceInUse())
            state.finished = true;
        if (state.finished || !libsecret().get) {
            done();
            return;
        }
        state.waiting.push_back(std::move(done));
        if (state.started)
            return;
        state.started = true;
        // Answered on GLib's default main context, which Qt's event loop runs on Linux.
        libsecret().get(kBackendOpenSession, nullptr, &onBackend, nullptr);
    });
}

} // namespace ostrevin::keychain
