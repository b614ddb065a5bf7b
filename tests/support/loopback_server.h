#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QQueue>
#include <QString>

class QTcpServer;
class QTcpSocket;

namespace ostrevin::test {

using RawHeaders = QList<QPair<QByteArray, QByteArray>>;

// What the server received: the request line, the headers in the order they came,
// and the body.
struct RecordedRequest {
    QByteArray method;
    QByteArray path;
    RawHeaders headers;
    QByteArray body;

    bool hasHeader(const QByteArray &name) const;
    QByteArray header(const QByteArray &name) const; // names compare without case
};

// How the server treats one request.
struct ScriptedReply {
    enum class Mode {
        answer,       // status, headers and the whole body, then close
        silent,       // read the request, never answer
        pauseMidBody, // status, headers and the first `sentBytes` of the body, then nothing
        trickle,      // the body in `pieces` parts, `gapMs` apart
        reset,        // drop the connection abruptly without answering
        resetMidBody, // status, headers and the first `sentBytes` of the body, then a reset
        stream,       // no length: the body `pieces` times over (kEndless: until the client
                      // hangs up), `gapMs` apart, then close
    };
    static constexpr qint64 kBodySize = -1; // declare the body's own length
    static constexpr qint64 kNoLength = -2; // declare none: the body ends with the connection
    static constexpr int kEndless = 0;      // stream: never ends on the server's side
    Mode mode = Mode::answer;
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    RawHeaders headers; // extra answer headers, e.g. "Location"
    int sentBytes = 0;
    int pieces = 1;
    int gapMs = 0;
    int delayMs = 0;                   // answer: wait this long before answering
    qint64 declaredLength = kBodySize; // the Content-Length sent

    static ScriptedReply json(int status, QByteArray body);
    static ScriptedReply text(int status, QByteArray body, QByteArray contentType = "text/plain; charset=utf-8");
    static ScriptedReply redirect(int status, QByteArray location);
    static ScriptedReply silent();
    static ScriptedReply reset();
    static ScriptedReply pauseMidBody(QByteArray body, int sentBytes);
    static ScriptedReply trickle(QByteArray body, int pieces, int gapMs);
    static ScriptedReply stream(QByteArray piece, int pieces, int gapMs);
};

// A tiny HTTP/1.1 server in the test process on 127.0.0.1 and a port the system picks.
// It answers requests with the scripted replies in order (then with `fallback`) and
// records every request it read. Runs on the test's event loop.
class LoopbackServer : public QObject {
public:
    // Port 0 lets the system pick one (what tests use); a script may name one.
    explicit LoopbackServer(quint16 port = 0);
    ~LoopbackServer() override;

    bool isListening() const;

    quint16 port() const;
    QString origin() const; // "http://127.0.0.1:<port>"

    void enqueue(ScriptedReply reply);
    ScriptedReply fallback = ScriptedReply::json(200, "{}");

    const QList<RecordedRequest> &requests() const { return m_requests; }
    // Streams whose client hung up before the last piece was written.
    int cutStreams() const { return m_cutStreams; }

    // A port on 127.0.0.1 on which nothing listens, for refused connections.
    static quint16 closedPort();

private:
    void accept();
    void readFrom(QTcpSocket *socket);
    void act(QTcpSocket *socket, const ScriptedReply &reply);

    QTcpServer *m_server;
    QQueue<ScriptedReply> m_script;
    QList<RecordedRequest> m_requests;
    int m_cutStreams = 0;
};

} // namespace ostrevin::test
