// The local backend as a neighbour on the user's machine: it serves only requests that
// name its loopback address, bodies only with a bounded length and the JSON type, links
// opened in a browser get a page, and its users file is written without following links.
#include "backend_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <httplib.h>

#include <sys/stat.h>

using ostrevin::test::BackendProcess;

namespace {

// What exchange() could read of one answer. A status of 0 means that no complete head arrived or
// that its first line had no number in second place; closed stays false unless the connection was
// seen to end.
struct RawAnswer {
    int status = 0;
    QByteArray head;
    QByteArray body;
    bool closed = false;
};

// No test here registers this address, yet the served rows expect 200 for it. The rows'
// Content-Length and the second request in exchange() are both computed from its size.
const QByteArray kBody = R"({"email":"szomszed@pelda.hu"})";

// Sends bytes as they are and reads the answer, which may come before the body is sent.
// Every wait ends on an event; the limits only stop a server that never answers.
RawAnswer exchange(int port, const QByteArray &request)
{
    constexpr int kPatienceMs = 30000;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    RawAnswer answer;
    if (!socket.waitForConnected(kPatienceMs))
        return answer;
    socket.write(request);
    socket.waitForBytesWritten(kPatienceMs);
    QByteArray received;
    qsizetype headEnd = -1;
    // Stays -1 until a Content-Length is seen. An answer without one is read until the server
    // closes or the wait runs out.
    qint64 length = -1;
    while (socket.waitForReadyRead(kPatienceMs)) {
        received += socket.readAll();
        headEnd = received.indexOf("\r\n\r\n");
        if (headEnd < 0)
            continue;
        // Header names are case-insensitive, so the search runs on a lowered copy; answer.head
        // keeps the bytes as they came.
        const QByteArray head = received.left(headEnd).toLower();
        const qsizetype at = head.indexOf("\r\ncontent-length:");
        // 17 is the size of the searched text, line break included: for "\r\nContent-Length: 42"
        // the number is cut from at + 17 and trimmed to "42". The search for the line's end starts
        // at at + 2 to step over the break the match begins with. If this is the last header there
        // is no further break, and the negative count makes mid() take the rest.
        if (at >= 0)
            length = head.mid(at + 17, head.indexOf("\r\n", at + 2) - at - 17).trimmed().toLongLong();
        // The 4 is the blank line after the head: with the head ending at 100 and a length of 50,
        // the answer is complete at 154 bytes.
        if (length >= 0 && received.size() >= headEnd + 4 + length)
            break;
    }
    if (headEnd < 0)
        return answer;
    answer.head = received.left(headEnd);
    answer.body = received.mid(headEnd + 4);
    // "HTTP/1.1 411 Length Required" splits at the spaces, and the second piece gives 411.
    const QList<QByteArray> statusLine = answer.head.left(answer.head.indexOf("\r\n")).split(' ');
    answer.status = statusLine.size() > 1 ? statusLine[1].toInt() : 0;

    // Closed or not, told by a second, complete request on the same connection: one
    // left open answers it; a closed one ends without a byte more, so what a client sends
    // after the answer is never taken for a request. Both are events to wait for, where
    // waiting a while for the close would take a close that a busy machine delays for none.
    if (socket.state() == QAbstractSocket::ConnectedState) {
        socket.write("POST /auth/forgot-password HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
                     + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(kBody.size())
                     + "\r\n\r\n" + kBody);
        socket.waitForBytesWritten(kPatienceMs);
        // The answer may already have been read in while the write was waited for.
        // waitForReadyRead() reports only new data, so bytes that are already there have to be
        // checked first.
        const bool answeredAgain = socket.bytesAvailable() > 0 || socket.waitForReadyRead(kPatienceMs);
        // Silence alone is no proof of a close: if the wait runs out while the socket is still
        // connected, the connection counts as open.
        answer.closed = !answeredAgain && socket.state() != QAbstractSocket::ConnectedState;
    } else {
        answer.closed = true;
    }
    return answer;
}

// Each header passed in must end with its own line break, because the one added here forms the
// blank line before the body. No length is added, so a row can leave it out or state a false one.
QByteArray requestWith(const QByteArray &headers, const QByteArray &body = kBody)
{
    return "POST /auth/forgot-password HTTP/1.1\r\n" + headers + "\r\n" + body;
}

} // namespace

// The raw requests and the browser test share one backend, started in initTestCase(). The users
// file test starts its own, because it needs other arguments and has to stop the process before it
// looks at the file.
class DevBackendSafetyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_backend = std::make_unique<BackendProcess>(QStringList{});
        QVERIFY2(m_backend->isListening(), qPrintable(m_backend->startFailure()));
    }

    // Each row gives the raw request, the expected status and whether the connection must end. A
    // refused request whose whole body was sent with a correct length leaves the connection
    // usable, since the start of the next request is known.
    void requestsAreJudged_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("closes");
        const QByteArray host = "Host: 127.0.0.1:" + QByteArray::number(m_backend->port()) + "\r\n";
        const QByteArray json = "Content-Type: application/json\r\n";
        const QByteArray length = "Content-Length: " + QByteArray::number(kBody.size()) + "\r\n";
        const QByteArray port = ':' + QByteArray::number(m_backend->port());

        QTest::newRow("served") << requestWith(host + json + length) << 200 << false;
        QTest::newRow("json with charset")
            << requestWith(host + "Content-Type: application/json; charset=utf-8\r\n" + length) << 200 << false;
        QTest::newRow("host localhost") << requestWith("Host: localhost" + port + "\r\n" + json + length) << 200
                                        << false;
        QTest::newRow("host [::1]") << requestWith("Host: [::1]" + port + "\r\n" + json + length) << 200 << false;
        QTest::newRow("host in capitals")
            << requestWith("Host: LOCALHOST" + port + "\r\n" + json + length) << 200 << false;

        // The body never comes: the answer must not wait for it, and the connection, on
        // which the body would follow, closes.
        QTest::newRow("chunked") << requestWith(host + json + "Transfer-Encoding: chunked\r\n", "") << 411 << true;
        QTest::newRow("no length") << requestWith(host + json, "") << 411 << true;
        QTest::newRow("length above the limit")
            << requestWith(host + json + "Content-Length: 10000000\r\n", "") << 413 << true;
        // 23 digits do not fit in 64 bits. The value must still count as too large (413), neither
        // wrapping to a small number nor passing for malformed text.
        QTest::newRow("length beyond any number")
            << requestWith(host + json + "Content-Length: 99999999999999999999999\r\n", "") << 413 << true;
        // A parser that stops at the first non-digit would read 12 here, so the whole value has to
        // be checked.
        QTest::newRow("length not a number")
            << requestWith(host + json + "Content-Length: 12abc\r\n", "") << 400 << true;

        // A web page can send form and plain text bodies to another origin without a CORS
        // preflight, which is why the JSON type is required even though the body itself is valid
        // JSON.
        QTest::newRow("form body") << requestWith(host + "Content-Type: application/x-www-form-urlencoded\r\n" + length)
                                   << 415 << false;
        QTest::newRow("text body") << requestWith(host + "Content-Type: text/plain\r\n" + length) << 415 << false;
        QTest::newRow("no type") << requestWith(host + length) << 415 << false;
        // Begins with the accepted type, so a plain prefix comparison would let it through, while
        // the charset row above rules out comparing the whole header value.
        QTest::newRow("json look-alike") << requestWith(host + "Content-Type: application/jsonp\r\n" + length) << 415
                                         << false;

        // exchange() connects to the loopback address in every row, as a browser would if this
        // name resolved to it. Only the Host header tells the two apart.
        QTest::newRow("rebound name") << requestWith("Host: tamado.example" + port + "\r\n" + json + length) << 421
                                      << false;
        QTest::newRow("loopback name as prefix")
            << requestWith("Host: 127.0.0.1.tamado.example" + port + "\r\n" + json + length) << 421 << false;
        QTest::newRow("other port") << requestWith("Host: 127.0.0.1:1\r\n" + json + length) << 421 << false;
        QTest::newRow("no port") << requestWith("Host: 127.0.0.1\r\n" + json + length) << 421 << false;
        QTest::newRow("no host") << requestWith(json + length) << 421 << false;
        // The host is judged for requests without a body too, and before the token matters.
        QTest::newRow("host on a GET") << QByteArray("GET /auth/verify?token=x HTTP/1.1\r\nHost: tamado.example" + port
                                                     + "\r\n\r\n")
                                       << 421 << false;
    }

    void requestsAreJudged()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        QFETCH(bool, closes);
        const RawAnswer answer = exchange(m_backend->port(), request);
        QVERIFY2(answer.status == status, answer.head.constData());
        QVERIFY2(answer.body.contains("\"detail\""), answer.body.constData());
        QCOMPARE(answer.closed, closes);

        // Still serving afterwards.
        const auto next = m_backend->client()->Post("/auth/forgot-password", kBody.toStdString(), "application/json");
        QVERIFY(next);
        QCOMPARE(next->status, 200);
    }

    void browserGetsAConfirmationPage()
    {
        const auto client = m_backend->client();
        auto res = client->Post(
            "/auth/register",
            R"({"email":"bongeszo@pelda.hu","full_name":"Kiss Anna","password":"Titkos-jelszo-42","device_type":{}})",
            "application/json");
        QVERIFY(res);
        QCOMPARE(res->status, 201);
        const QUrl link(m_backend->nextLink("/auth/verify"));
        QVERIFY(link.isValid());
        // The client already knows the server, so only path and query are passed on; FullyEncoded
        // keeps any escapes in the token as the link had them.
        const std::string path = (link.path() + '?' + link.query(QUrl::FullyEncoded)).toStdString();
        const httplib::Headers browser{{"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"}};

        res = client->Get(path.c_str(), browser);
        QVERIFY(res);
        QCOMPARE(res->status, 200);
        QCOMPARE(res->get_header_value("Content-Type"), std::string("text/html; charset=utf-8"));
        const QString page = QString::fromStdString(res->body);
        QVERIFY2(page.startsWith("<!DOCTYPE html>") && page.contains("<html lang=\"hu\">"), qPrintable(page));
        QVERIFY(page.contains("<p>Email cím megerősítve.</p>"));

        res = client->Get(path.c_str(), browser); // a link works once
        QVERIFY(res);
        QCOMPARE(res->status, 400);
        QVERIFY(QString::fromStdString(res->body).contains("<p>A megerősítő link érvénytelen vagy lejárt.</p>"));
    }

    // Plants links where the backend will write, registers a user so that the file has to be
    // saved, then checks that the link targets kept their bytes and that a regular file took the
    // place of the first link.
    void usersFileIsReplacedNotFollowed()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray untouched = "{\"users\": []}\n";
        for (const char *name : {"victim.json", "victim-tmp.json"}) {
            QFile victim(dir.filePath(name));
            QVERIFY(victim.open(QIODevice::WriteOnly));
            victim.write(untouched);
        }
        const QString usersPath = dir.filePath("users.json");
        // A link at the file itself, and one at the name a fixed temporary file would have.
        QVERIFY(QFile::link(dir.filePath("victim.json"), usersPath));
        QVERIFY(QFile::link(dir.filePath("victim-tmp.json"), usersPath + ".tmp"));

        // A child process inherits the umask. Under 077 a file created with mode 0666 would come
        // out as 0600 by luck; with 0 the mode checked below must come from the backend itself.
        // The old value is restored before any check can return early.
        const mode_t umaskBefore = ::umask(0);
        BackendProcess backend({"--users-file", usersPath});
        ::umask(umaskBefore);
        QVERIFY2(backend.isListening(), qPrintable(backend.startFailure()));
        const auto res = backend.client()->Post(
            "/auth/register",
            R"({"email":"tarolt@pelda.hu","full_name":"Kiss Anna","password":"Titkos-jelszo-42","device_type":{}})",
            "application/json");
        QVERIFY(res);
        QCOMPARE(res->status, 201);
        backend.stop();

        for (const char *name : {"victim.json", "victim-tmp.json"}) {
            QFile victim(dir.filePath(name));
            QVERIFY(victim.open(QIODevice::ReadOnly));
            QCOMPARE(victim.readAll(), untouched);
        }
        const QFileInfo users(usersPath);
        // isFile() is also true for a link to a file, so the link has to be ruled out separately.
        QVERIFY(!users.isSymLink());
        QVERIFY(users.isFile());
        QFile stored(usersPath);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QVERIFY(stored.readAll().contains("tarolt@pelda.hu"));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(usersPath).constData(), &info), 0);
        // The mask removes the file type bits: 0100600 becomes 0600.
        QCOMPARE(info.st_mode & 07777, mode_t(0600));
        // The four are the two victims, the users file and the planted .tmp link, so no temporary
        // file was left behind. QDir::System makes a broken link count as well.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size(), 4);
    }

private:
    // Created in initTestCase() rather than with the object, so that a failed start is reported as
    // a test failure; it must exist before the data function asks for its port.
    std::unique_ptr<BackendProcess> m_backend;
};

QTEST_GUILESS_MAIN(DevBackendSafetyTest)
#include "tst_dev_backend_safety.moc"
