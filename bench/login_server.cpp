/*
 * Answers HTTP requests on the loopback address from one background thread, so a sign-in can be
 * timed without a real server. listen() must succeed before start(), which runs the poll loop; the
 * destructor wakes that loop through a pipe and joins it. Received bytes gather per connection
 * until a request is whole, then it is answered and, if exchanges are kept, recorded with its
 * monotonic times. The record is shared with callers of exchanges() under a lock.
 */
#include "bench/login_server.h"

#include "bench/clock.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>

namespace ostrevin::bench {

namespace {
// Bytes received but not yet answered on one socket, with the time the oldest of them was read; 0
// while the buffer is empty.
struct Connection {
    QByteArray buffer;
    std::int64_t firstByteNs = 0;
};

// Length of a complete request at the start of `buffer` (headers and
// Content-Length body), or 0 while more is to come.
qsizetype completeRequestLength(const QByteArray &buffer)
{
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return 0;
    qsizetype bodyLength = 0;
    // Splitting at '\n' leaves a '\r' on the lines, which trimmed() removes before the number is
    // parsed. With no Content-Length the body counts as empty.
    for (const QByteArray &line : buffer.left(headerEnd).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
            bodyLength = line.mid(colon + 1).trimmed().toLongLong();
    }
    // The 4 is the blank line's "\r\n\r\n": headers ending at offset 60 with Content-Length 5 need
    // 69 bytes, and at 68 the result is still 0.
    const qsizetype total = headerEnd + 4 + bodyLength;
    return buffer.size() >= total ? total : 0;
}

QByteArray answerTo(const QByteArray &method, const QByteArray &path, bool refuse)
{
    QByteArray status = "404 Not Found";
    QByteArray body = R"({"message":"not found"})";
    if (method == "POST" && path == "/auth/login" && refuse) {
        status = "401 Unauthorized";
        body = R"({"detail":"Hibás e-mail-cím vagy jelszó."})";
    } else if (method == "POST" && path == "/auth/login") {
        status = "200 OK";
        body = R"({"access_token":")" + LoginServer::neverExpiringToken() + R"(","token_type":"bearer"})";
    }
    // body.size() counts bytes, not characters, so the accented letters of the refusal text are
    // measured correctly.
    return "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

bool writeAll(int fd, const QByteArray &data)
{
    qsizetype sent = 0;
    while (sent < data.size()) {
        // send() may take only part of the data, hence the loop. MSG_NOSIGNAL makes a closed peer
        // an error return instead of a SIGPIPE that would end the process.
        const ssize_t n = ::send(fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}
} // namespace

LoginServer::~LoginServer()
{
    // The byte makes poll() return in run(). The join comes before the descriptors are closed
    // because the thread still uses them until then.
    if (m_thread.joinable()) {
        const char stop = 'x';
        [[maybe_unused]] const auto ignored = ::write(m_wakeFds[1], &stop, 1);
        m_thread.join();
    }
    for (int fd : {m_listenFd, m_wakeFds[0], m_wakeFds[1]})
        if (fd >= 0)
            ::close(fd);
}

bool LoginServer::listen(quint16 port)
{
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0)
        return false;
    const int on = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_listenFd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(m_listenFd, 16) != 0)
        return false;
    // From here clients can already connect; they wait in the backlog until start() runs the loop.
    return ::pipe2(m_wakeFds, O_CLOEXEC) == 0;
}

void LoginServer::start()
{
    m_thread = std::thread([this] { run(); });
}

std::vector<LoginServer::Exchange> LoginServer::exchanges() const
{
    const std::lock_guard lock(m_lock);
    return m_exchanges;
}

QByteArray LoginServer::neverExpiringToken()
{
    const auto part = [](const QByteArray &json) {
        return json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    // Expires in 2100: every stored sign-in made from it stays valid.
    return part(R"({"alg":"HS256","typ":"JWT"})") + '.' + part(R"({"sub":"bench","exp":4102444800})") + '.'
        + part("not-checked-by-the-client");
}

void LoginServer::run()
{
    std::map<int, Connection> connections;
    for (;;) {
        // Rebuilt each round, with the pipe and listening socket fixed at 0 and 1 and clients from
        // index 2.
        std::vector<pollfd> fds{{m_wakeFds[0], POLLIN, 0}, {m_listenFd, POLLIN, 0}};
        for (const auto &entry : connections)
            fds.push_back({entry.first, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0)
            continue;
        if (fds[0].revents)
            break;
        if (fds[1].revents & POLLIN) {
            const int client = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                const int on = 1;
                ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                connections[client];
            }
        }
        // Walks fds rather than the map, so erasing a closed connection does not disturb the loop.
        // A client accepted above is first polled next round.
        for (std::size_t i = 2; i < fds.size(); ++i) {
            if (!fds[i].revents)
                continue;
            const int fd = fds[i].fd;
            Connection &connection = connections[fd];
            char chunk[65536];
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            const std::int64_t now = monotonicNs();
            if (n <= 0) {
                ::close(fd);
                connections.erase(fd);
                continue;
            }
            if (connection.buffer.isEmpty())
                connection.firstByteNs = now;
            connection.buffer.append(chunk, n);
            // One read can complete several requests, or none.
            while (const qsizetype length = completeRequestLength(connection.buffer)) {
                const QList<QByteArray> requestLine =
                    connection.buffer.left(connection.buffer.indexOf("\r\n")).split(' ');
                Exchange exchange{requestLine.value(0), requestLine.value(1), connection.firstByteNs, now, 0};
                const bool login = exchange.method == "POST" && exchange.path == "/auth/login";
                // The count advances before the test, and only for logins while m_refuseEvery is
                // positive: with 3, the third, sixth and ninth are refused.
                const bool refuse = login && m_refuseEvery > 0 && ++m_logins % m_refuseEvery == 0;
                if (login)
                    ++m_loginCount;
                const bool sent = writeAll(fd, answerTo(exchange.method, exchange.path, refuse));
                exchange.answeredNs = monotonicNs();
                connection.buffer.remove(0, length);
                // Bytes left over belong to the next request and are dated to this read.
                connection.firstByteNs = connection.buffer.isEmpty() ? 0 : now;
                if (m_keepExchanges) {
                    const std::lock_guard lock(m_lock);
                    m_exchanges.push_back(exchange);
                }
                if (!sent)
                    break;
            }
        }
    }
    for (const auto &entry : connections)
        ::close(entry.first);
}

} // namespace ostrevin::bench
