/*
 * Serves scripted HTTP answers on the loopback address, including broken and slow ones, from the
 * event loop of the test. Each connection collects bytes until parse() finds a complete request,
 * which is recorded and then handed to act() with the next scripted reply, or the fallback once
 * the script is empty. act() either finishes at once or leaves the rest to timers owned by the
 * socket. A connection carries one request, so the script advances by one reply per connection
 * that delivers a complete request.
 */
#include "tests/support/loopback_server.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <optional>

#include <sys/socket.h>

namespace ostrevin::test {

namespace {
// Dynamic property that keeps the unfinished request on its own socket, so parallel connections do
// not mix their bytes.
const char *const kBufferProperty = "loopbackBuffer";

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 422:
        return "Unprocessable Entity";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

QByteArray head(const ScriptedReply &reply)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    if (!reply.contentType.isEmpty())
        out += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto &[name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    // Any length other than the two markers is sent as it stands, even if it disagrees with the
    // body. A declared 500 over a 20-byte body makes the client wait for bytes that never come.
    if (reply.declaredLength != ScriptedReply::kNoLength)
        out += "Content-Length: "
            + QByteArray::number(reply.declaredLength == ScriptedReply::kBodySize ? reply.body.size()
                                                                                  : reply.declaredLength)
            + "\r\n";
    out += "Connection: close\r\n\r\n";
    return out;
}

// The whole request, once all of it has arrived.
std::optional<RecordedRequest> parse(const QByteArray &buffer)
{
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return std::nullopt;
    // Splitting at the line feed leaves a carriage return on each line, which trimmed() removes.
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    RecordedRequest request;
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    const qsizetype length = request.header("Content-Length").toLongLong();
    // The 4 is the blank line's "\r\n\r\n". With the headers ending at offset 100 and a length of
    // 20, the request is complete at 124 bytes. Without a Content-Length the length is 0 and the
    // headers alone complete it.
    if (buffer.size() < end + 4 + length)
        return std::nullopt;
    request.body = buffer.mid(end + 4, length);
    return request;
}
} // namespace

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

ScriptedReply ScriptedReply::json(int status, QByteArray body)
{
    ScriptedReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

ScriptedReply ScriptedReply::text(int status, QByteArray body, QByteArray contentType)
{
    ScriptedReply reply = json(status, std::move(body));
    reply.contentType = std::move(contentType);
    return reply;
}

ScriptedReply ScriptedReply::redirect(int status, QByteArray location)
{
    // The empty content type makes head() leave that header out.
    ScriptedReply reply = text(status, {}, {});
    reply.headers.append({"Location", std::move(location)});
    return reply;
}

ScriptedReply ScriptedReply::silent()
{
    ScriptedReply reply;
    reply.mode = Mode::silent;
    return reply;
}

ScriptedReply ScriptedReply::reset()
{
    ScriptedReply reply;
    reply.mode = Mode::reset;
    return reply;
}

ScriptedReply ScriptedReply::pauseMidBody(QByteArray body, int sentBytes)
{
    ScriptedReply reply = json(200, std::move(body));
    reply.mode = Mode::pauseMidBody;
    reply.sentBytes = sentBytes;
    return reply;
}

ScriptedReply ScriptedReply::trickle(QByteArray body, int pieces, int gapMs)
{
    ScriptedReply reply = json(200, std::move(body));
    reply.mode = Mode::trickle;
    reply.pieces = pieces;
    reply.gapMs = gapMs;
    return reply;
}

ScriptedReply ScriptedReply::stream(QByteArray piece, int pieces, int gapMs)
{
    ScriptedReply reply = trickle(std::move(piece), pieces, gapMs);
    // trickle() has set the pieces and the gap; here the body is one piece to repeat, and no
    // length is declared because the end of the connection marks the end of the body.
    reply.mode = Mode::stream;
    reply.declaredLength = kNoLength;
    return reply;
}

LoopbackServer::LoopbackServer(quint16 port) : m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &LoopbackServer::accept);
    m_server->listen(QHostAddress::LocalHost, port);
}

bool LoopbackServer::isListening() const { return m_server->isListening(); }

LoopbackServer::~LoopbackServer() = default;

quint16 LoopbackServer::port() const { return m_server->serverPort(); }

QString LoopbackServer::origin() const { return QString("http://127.0.0.1:%1").arg(port()); }

void LoopbackServer::enqueue(ScriptedReply reply) { m_script.enqueue(std::move(reply)); }

quint16 LoopbackServer::closedPort()
{
    // Lets the system choose a free port, notes it while the probe still listens, then closes it
    // so that a connection there is refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void LoopbackServer::accept()
{
    // One signal can stand for several waiting connections, so the queue is emptied each time.
    while (QTcpSocket *socket = m_server->nextPendingConnection())
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
}

void LoopbackServer::readFrom(QTcpSocket *socket)
{
    QByteArray buffer = socket->property(kBufferProperty).toByteArray() + socket->readAll();
    const auto request = parse(buffer);
    if (!request) {
        socket->setProperty(kBufferProperty, buffer);
        return;
    }
    socket->setProperty(kBufferProperty, QByteArray());
    // Later bytes on this connection must not start a second answer or use up another scripted
    // reply.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    // Recorded before the reply is acted on, so requests that get silence or a reset are listed as
    // well.
    m_requests.append(*request);
    act(socket, m_script.isEmpty() ? fallback : m_script.dequeue());
}

void LoopbackServer::act(QTcpSocket *socket, const ScriptedReply &reply)
{
    using Mode = ScriptedReply::Mode;
    switch (reply.mode) {
    case Mode::answer: {
        // The reply is captured by value because the reference passed in ends with this call,
        // while a delayed answer runs later.
        const auto answer = [socket, reply] {
            socket->write(head(reply) + reply.body);
            // Closes only after the pending bytes have been written, so the body is not cut short.
            socket->disconnectFromHost();
        };
        // The socket is the timer's context: if it is destroyed first, the answer is dropped
        // instead of touching a dead object.
        if (reply.delayMs > 0)
            QTimer::singleShot(reply.delayMs, socket, answer);
        else
            answer();
        return;
    }
    case Mode::silent:
        // The connection stays open with nothing sent, so the client has to give up by its own
        // time limit.
        return;
    case Mode::pauseMidBody:
        socket->write(head(reply) + reply.body.left(reply.sentBytes));
        return;
    case Mode::trickle: {
        socket->write(head(reply));
        // Rounds up so that no byte is left over: 10 bytes in 3 pieces give a size of 4 and parts
        // of 4, 4 and 2. The division needs at least one piece, so kEndless belongs to stream
        // only.
        const qsizetype size = (reply.body.size() + reply.pieces - 1) / reply.pieces;
        for (int i = 0; i < reply.pieces; ++i) {
            const QByteArray piece = reply.body.mid(i * size, size);
            const bool last = i == reply.pieces - 1;
            // The first piece waits as well: a gap of 100 ms and 3 pieces write at 100, 200 and
            // 300 ms after the headers.
            QTimer::singleShot(reply.gapMs * (i + 1), socket, [socket, piece, last] {
                socket->write(piece);
                if (last)
                    socket->disconnectFromHost();
            });
        }
        return;
    }
    case Mode::stream: {
        socket->write(head(reply));
        // One piece at a time, written only once the previous one has left, so the
        // server holds at most one piece however long the stream.
        auto *timer = new QTimer(socket);
        // Shared so that the count lives on between ticks, for as long as the timer's connection
        // holds the lambda.
        auto written = std::make_shared<int>(0);
        connect(timer, &QTimer::timeout, socket, [this, socket, timer, written, reply] {
            // A stream that ran to its end has already stopped its timer, so only one that lost
            // its client early is counted here.
            if (socket->state() != QAbstractSocket::ConnectedState) {
                timer->stop();
                ++m_cutStreams;
                return;
            }
            // The previous piece is still queued, so this tick is skipped; a slow client stretches
            // the stream rather than filling memory.
            if (socket->bytesToWrite() > 0)
                return;
            socket->write(reply.body);
            if (++*written == reply.pieces) { // never for kEndless
                timer->stop();
                socket->disconnectFromHost();
            }
        });
        timer->start(reply.gapMs);
        return;
    }
    case Mode::resetMidBody:
        socket->write(head(reply) + reply.body.left(reply.sentBytes));
        // abort() discards whatever is still buffered, so the partial body is pushed out first and
        // the reset follows 50 ms later.
        socket->flush();
        QTimer::singleShot(50, socket, [socket] {
            const linger hard{1, 0};
            ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            socket->abort();
        });
        return;
    case Mode::reset: {
        // Linger with a zero time-out: closing sends a reset instead of an orderly end.
        const linger hard{1, 0};
        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        // The linger option has to be set before this call, because aborting closes the descriptor
        // it applies to.
        socket->abort();
        return;
    }
    }
}

} // namespace ostrevin::test
