#pragma once

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace ostrevin::bench {

// A loopback backend that answers POST /auth/login at once with a token that never
// expires, or, with refuseEvery(n), every n-th of them with 401 (anything else gets
// 404). It runs on its own thread with blocking sockets
// and TCP_NODELAY, so its clock sees a request when it arrives, not when the
// program's event loop gets round to it; connections are kept alive as HTTP/1.1 wants.
class LoginServer {
public:
    struct Exchange {
        QByteArray method;
        QByteArray path;
        std::int64_t firstByteNs = 0; // first byte of the request read
        std::int64_t arrivedNs = 0;   // the whole request read
        std::int64_t answeredNs = 0;  // the whole answer handed to the kernel
    };

    LoginServer() = default;
    ~LoginServer();
    LoginServer(const LoginServer &) = delete;
    LoginServer &operator=(const LoginServer &) = delete;

    // Listens on 127.0.0.1:port; false (with errno set) when the port is taken.
    bool listen(quint16 port);
    // Before start().
    void refuseEvery(int n) { m_refuseEvery = n; }
    // Without the log, exchanges() stays as it is and only loginCount()
    // counts: a long run then keeps nothing per request.
    void keepExchanges(bool keep) { m_keepExchanges = keep; }
    void start();
    std::vector<Exchange> exchanges() const;
    // POST /auth/login requests read so far.
    std::size_t loginCount() const { return m_loginCount.load(); }

    static QByteArray neverExpiringToken();

private:
    void run();

    int m_refuseEvery = 0;
    std::atomic<bool> m_keepExchanges{true}; // set while the server may run
    std::atomic<std::size_t> m_loginCount{0};
    int m_logins = 0; // on the server's thread
    int m_listenFd = -1;
    int m_wakeFds[2] = {-1, -1};
    std::thread m_thread;
    mutable std::mutex m_lock;
    std::vector<Exchange> m_exchanges;
};

} // namespace ostrevin::bench
