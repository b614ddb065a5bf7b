// The HTTP client over real HTTP on 127.0.0.1: a scripted server in the test process
// answers, the secure store is the in-memory fake.
#include "app/core/network/answer_body.h"
#include "app/core/network/api_client.h"
#include "app/core/network/auth_interceptor.h"
#include "app/core/network/failure_kind.h"
#include "app/core/storage/secure_store.h"
#include "app/core/storage/token_storage.h"
#include "tests/support/failure_of.h"
#include "tests/support/fake_platform.h"
#include "tests/support/loopback_server.h"

#include <QCoro/QCoroTimer>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace ostrevin;
using namespace std::chrono_literals;
using test::LoopbackServer;
using test::ScriptedReply;

// Lets these types be used as columns of test data. The macro specialises a Qt template, so it
// stands outside every namespace and names the types in full.
Q_DECLARE_METATYPE(ostrevin::HttpErrorKind)
Q_DECLARE_METATYPE(ostrevin::test::ScriptedReply)

namespace {
// The order of the entries matters: a test checks that the headers go out in this order.
const HeaderMap kDeviceHeaders{
    {"X-Device-Platform", "macos"},
    {"X-Device-Model", "MacBookPro18,3"},
    {"X-OS-Version", "macOS 14.5"},
    {"X-App-Version", "1.4.0+12"},
    {"X-Device-Id", "0123456789abcdef0123456789abcdef"},
};
const QString kToken = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJhbm5hIn0.c2ln";
const QString kUserRecord = R"({"id":"anna@example.hu","full_name":"","email":"anna@example.hu","avatarUrl":null})";

// The client of the program against the scripted server, with short waits.
struct Rig {
    // The client is made here, after the members, because it needs the origin of a server that is
    // already listening. The stored device id is there to show that clearing the credentials
    // leaves other entries alone.
    explicit Rig(std::chrono::milliseconds receiveTimeout = 5s)
    {
        platform.install();
        platform.store.insert("device_id", "0123456789abcdef0123456789abcdef");
        client = createApiClient(storage, kDeviceHeaders, Endpoint{server.origin(), 5s, receiveTimeout});
    }

    // Stores both entries that a rejected sign-in removes, so a test can check that they go, or
    // stay, together.
    void storeCredentials()
    {
        platform.store.insert("access_token", kToken);
        platform.store.insert("auth_user", kUserRecord);
    }

    // Takes its arguments by value because a coroutine keeps them in its own frame across
    // suspensions, where a reference to a caller's temporary would dangle. The body also lives in
    // that frame until the answer is there. The Rig itself must outlive the task.
    QCoro::Task<HttpResponse> post(QVariantMap extra = {}, QString path = "/things")
    {
        Json body = Json::object();
        body["name"] = "érték";
        return client->post(path, body, extra);
    }

    // Members are destroyed in reverse order, so the client goes first, then the storage, then the
    // server and the platform they used.
    test::FakePlatform platform;
    LoopbackServer server;
    std::shared_ptr<TokenStorage> storage = std::make_shared<TokenStorage>(std::make_shared<const SecureStore>());
    std::shared_ptr<ApiClient> client;
};

// Decides at once, then keeps running (for an hour) until the test lets it end, so
// that no hook is left suspended when the test is over.
class LingeringInterceptor : public Interceptor {
public:
    // Shared between the interceptor and its running coroutine, so the timer being awaited stays
    // alive even if the interceptor is released first.
    struct Hook {
        QTimer timer;
        bool ended = false;
    };

    QCoro::Task<> onRequest(HttpRequest request, RequestHandler handler) override
    {
        // The coroutine keeps its own reference and does not touch the interceptor after the wait.
        const std::shared_ptr<Hook> hook = m_hook;
        request.setHeader(QString("X-Seen"), QString("yes"));
        // The decision falls here, before the wait; a client that waited for the whole hook would
        // hang for the hour below.
        handler.next(std::move(request));
        hook->timer.setSingleShot(true);
        hook->timer.start(1h);
        co_await hook->timer;
        hook->ended = true;
    }

    bool ended() const { return m_hook->ended; }
    // Restarts the running timer with no delay. The hook resumes in a later turn of the event
    // loop, not inside this call, so a caller has to wait for ended() to become true.
    void end() { m_hook->timer.start(0); }

private:
    std::shared_ptr<Hook> m_hook = std::make_shared<Hook>();
};

// The event that ends a check that the client sent nothing to `server`: a request of the
// test's own, made after the client's answer, reaches it (a connection the client opened
// before would have been accepted first), and it is the only one there.
bool markerReached(const LoopbackServer &server)
{
    QNetworkAccessManager manager;
    // Declared after the manager so that it is destroyed before it: the manager is the reply's
    // parent and would otherwise delete it first, leaving the pointer to delete it again.
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl(server.origin() + "/marker"))));
    // Waits for the marker to be the latest request, not the only one. Callers check the count
    // themselves, and a count of 1 then means that nothing came before it.
    return QTest::qWaitFor([&] { return !server.requests().isEmpty() && server.requests().last().path == "/marker"; });
}

// A listening socket whose queue of pending connections is full: the system drops
// further connection attempts, so they never open.
class FullBacklog {
public:
    // Binds to port 0 so that the system picks a free one, and reads the choice back with
    // getsockname. Nothing ever accepts, so the connections made by the fillers stay in the queue
    // and use it up.
    FullBacklog()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_fd, 0);
        socklen_t length = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length);
        port = ntohs(address.sin_port);
        for (auto &filler : m_fillers)
            filler.connectToHost(QHostAddress::LocalHost, port);
        // connectToHost only starts an attempt; the event loop has to run for the fillers to take
        // their places before a test connects.
        QTest::qWait(200);
    }
    ~FullBacklog() { ::close(m_fd); }

    quint16 port = 0;

private:
    int m_fd = -1;
    // Members, not locals of the constructor, because closing these sockets would free the places
    // they hold in the queue.
    QTcpSocket m_fillers[3];
};

// Ends without deciding anything.
class SilentInterceptor : public Interceptor {
public:
    // The handler is dropped unused when the coroutine ends, so no decision can come later and the
    // client has to notice the end of the hook instead.
    QCoro::Task<> onRequest(HttpRequest, RequestHandler) override { co_return; }
};
} // namespace

// The server script, store and client belong to objects local to a test, so replies left over from
// one test are not met by the next. Replies put in with enqueue are used up one request at a time;
// fallback answers whatever comes when none is left.
class TstApiClient : public QObject {
    Q_OBJECT

private slots:
    void everyRequestCarriesTheDefaultsAndAJsonBody()
    {
        Rig rig;
        const HttpResponse response = test::await(rig.post());
        QCOMPARE(response.statusCode, 200);
        QCOMPARE(rig.server.requests().size(), 1);
        const auto &request = rig.server.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/things"));
        // Starts at -1, the value that a header not found keeps, so the comparison below fails for
        // a missing header as well as for one out of order.
        qsizetype previous = -1;
        for (const auto &[name, value] : kDeviceHeaders) {
            QCOMPARE(request.header(name.toUtf8()), value.toUtf8());
            // Sent in the map's order.
            qsizetype at = -1;
            for (qsizetype i = 0; i < request.headers.size(); ++i)
                if (request.headers.at(i).first == name.toUtf8())
                    at = i;
            QVERIFY(at > previous);
            previous = at;
        }
        QCOMPARE(request.header("content-type"), QByteArray("application/json"));
        const QByteArray expectedBody = QString(R"({"name":"érték"})").toUtf8();
        QCOMPARE(request.body, expectedBody);
        // The length counts UTF-8 bytes, not characters: the body has 16 characters, but each é
        // takes two bytes, which makes 18.
        QCOMPARE(request.header("content-length"), QByteArray::number(expectedBody.size()));
        QVERIFY(!request.hasHeader("skipAuth")); // extra values are never sent
    }

    // Only the boolean true holds the token back. The text "true" and the number 1 do not count as
    // the flag, so requests carrying them are sent with the bearer header.
    void bearerHeaderFollowsTheFlag_data()
    {
        QTest::addColumn<bool>("tokenStored");
        QTest::addColumn<QVariantMap>("extra");
        QTest::addColumn<QByteArray>("authorization"); // empty: no header at all
        const QByteArray bearer = "Bearer " + kToken.toUtf8();
        QTest::newRow("token, no extras") << true << QVariantMap{} << bearer;
        QTest::newRow("token, skipAuth true") << true << QVariantMap{{"skipAuth", true}} << QByteArray();
        QTest::newRow("token, skipAuth the text true") << true << QVariantMap{{"skipAuth", "true"}} << bearer;
        QTest::newRow("token, skipAuth false") << true << QVariantMap{{"skipAuth", false}} << bearer;
        QTest::newRow("token, skipAuth 1") << true << QVariantMap{{"skipAuth", 1}} << bearer;
        QTest::newRow("token, other extras") << true << QVariantMap{{"other", true}} << bearer;
        QTest::newRow("no token") << false << QVariantMap{} << QByteArray();
    }

    void bearerHeaderFollowsTheFlag()
    {
        QFETCH(bool, tokenStored);
        QFETCH(QVariantMap, extra);
        QFETCH(QByteArray, authorization);
        Rig rig;
        if (tokenStored)
            rig.storeCredentials();
        test::await(rig.post(extra));
        QCOMPARE(rig.server.requests().size(), 1);
        const auto &request = rig.server.requests().first();
        // Reading a header that is absent and one that is empty could look alike, so presence is
        // checked separately from the value.
        QCOMPARE(request.hasHeader("Authorization"), !authorization.isEmpty());
        QCOMPARE(request.header("Authorization"), authorization);
    }

    void storedTokenReplacesAnAuthorizationOfTheRequest()
    {
        Rig rig;
        rig.storeCredentials();
        HttpRequest request;
        request.path = "/me";
        // Written in lower case on purpose: the replacement has to match header names without
        // regard to case, or two authorization headers would go out.
        request.setHeader("authorization", "Basic Zm9vOmJhcg==");
        test::await(rig.client->fetch(request));
        const auto &received = rig.server.requests().first();
        QCOMPARE(received.header("Authorization"), "Bearer " + kToken.toUtf8());
        int count = 0;
        // Adds one for each header of that name, whatever its case; a total of 1 shows that the
        // token replaced the old value instead of joining it.
        for (const auto &[name, value] : received.headers)
            count += name.compare("authorization", Qt::CaseInsensitive) == 0;
        QCOMPARE(count, 1);
    }

    // Two conditions must both hold for a clear: the status is 401 and the request is not flagged
    // with the boolean true. A 403 or 500 leaves the user signed in, and the text "true" does not
    // protect the credentials.
    void rejectedAnswersClearOnlyUnflaggedRequests_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QVariantMap>("extra");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("401 unflagged") << 401 << QVariantMap{} << true;
        QTest::newRow("401 skipAuth true") << 401 << QVariantMap{{"skipAuth", true}} << false;
        QTest::newRow("401 skipAuth the text true") << 401 << QVariantMap{{"skipAuth", "true"}} << true;
        QTest::newRow("403 unflagged") << 403 << QVariantMap{} << false;
        QTest::newRow("500 unflagged") << 500 << QVariantMap{} << false;
    }

    void rejectedAnswersClearOnlyUnflaggedRequests()
    {
        QFETCH(int, status);
        QFETCH(QVariantMap, extra);
        QFETCH(bool, cleared);
        Rig rig;
        rig.storeCredentials();
        rig.server.enqueue(ScriptedReply::json(status, R"({"detail":"nope"})"));
        const auto error = test::failureOf<HttpError>(rig.post(extra));
        QCOMPARE(error.kind, HttpErrorKind::badResponse);
        QVERIFY(error.response);
        QCOMPARE(error.response->statusCode, status);
        QCOMPARE(error.request.extra, extra); // the error keeps the request's extra values
        // Both entries must share one fate; a token without its user record, or the reverse, would
        // be half a session.
        QCOMPARE(rig.platform.store.contains("access_token"), !cleared);
        QCOMPARE(rig.platform.store.contains("auth_user"), !cleared);
        QCOMPARE(rig.platform.store.value("device_id"), QString("0123456789abcdef0123456789abcdef"));
    }

    void failuresWithoutAnAnswerRemoveNothing_data()
    {
        QTest::addColumn<ScriptedReply>("script");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<HttpErrorKind>("kind");
        QTest::newRow("silent server") << ScriptedReply::silent() << false << HttpErrorKind::receiveTimeout;
        // The head and five bytes of the body may already have come here, yet the failure counts
        // as one without an answer.
        QTest::newRow("pause mid-body") << ScriptedReply::pauseMidBody(R"({"detail":"half of it"})", 5) << false
                                        << HttpErrorKind::receiveTimeout;
        // The script is a placeholder in this row, because the client is pointed at a closed port
        // and never reaches the scripted server.
        QTest::newRow("refused") << ScriptedReply() << true << HttpErrorKind::connectionError;
        QTest::newRow("reset") << ScriptedReply::reset() << false << HttpErrorKind::connectionError;
    }

    void failuresWithoutAnAnswerRemoveNothing()
    {
        QFETCH(ScriptedReply, script);
        QFETCH(bool, refused);
        QFETCH(HttpErrorKind, kind);
        // The short receive time-out keeps the rows that wait for a silent server quick.
        Rig rig(300ms);
        rig.storeCredentials();
        if (refused)
            rig.client = createApiClient(
                rig.storage, kDeviceHeaders,
                Endpoint{QString("http://127.0.0.1:%1").arg(LoopbackServer::closedPort()), 5s, 300ms});
        // Qt resends a request whose connection dropped before any answer, so every
        // attempt meets the same server.
        rig.server.fallback = script;
        const auto error = test::failureOf<HttpError>(rig.post());
        QCOMPARE(error.kind, kind);
        QVERIFY(!error.response);
        QCOMPARE(rig.platform.store.value("access_token"), kToken);
        QCOMPARE(rig.platform.store.value("auth_user"), kUserRecord);
    }

    void aConnectionThatNeverOpensTimesOut()
    {
        Rig rig;
        rig.storeCredentials();
        const FullBacklog server;
        // The connect limit is 400 ms and the receive limit 5 s, so an early failure of the
        // connect kind shows that the right one of the two ended the request.
        rig.client = createApiClient(rig.storage, kDeviceHeaders,
                                     Endpoint{QString("http://127.0.0.1:%1").arg(server.port), 400ms, 5s});
        const auto error = test::failureOf<HttpError>(rig.post());
        QCOMPARE(error.kind, HttpErrorKind::connectionTimeout);
        QVERIFY(!error.response);
        QCOMPARE(rig.platform.store.value("access_token"), kToken);
    }

    void aBodyThatKeepsComingDoesNotTimeOut()
    {
        // Every pause is well within the receive time-out; the whole answer is not.
        Rig rig(1500ms);
        QByteArray body = R"({"items":[)";
        for (int i = 0; i < 40; ++i)
            body += QByteArray::number(i) + (i < 39 ? "," : "]}");
        // Eight pieces have seven gaps of 250 ms between them, 1750 ms in all and more than the
        // 1500 ms allowed. The request succeeds only if the time-out starts again whenever data
        // arrives.
        rig.server.enqueue(ScriptedReply::trickle(body, 8, 250));
        const HttpResponse response = test::await(rig.post());
        QVERIFY(response.json());
        QCOMPARE(response.json()->at("items").size(), 40u);
    }

    // JSON is recognised by application/json, text/json or a +json suffix, without regard to case
    // or parameters; other types stay text even when the body looks like JSON. The prefix in the
    // expected column keeps the JSON number 42 apart from the text "42", and an empty text apart
    // from no value at all.
    void responsesAreDecodedByContentType_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("decoded"); // "json:<dump>", "text:<text>" or "none"
        QTest::newRow("application/json")
            << QByteArray("application/json") << QByteArray(R"({"a":[1,2.5,"x"]})") << R"(json:{"a":[1,2.5,"x"]})";
        QTest::newRow("with charset") << QByteArray("application/json; charset=utf-8") << QByteArray("[true]")
                                      << "json:[true]";
        QTest::newRow("text/json") << QByteArray("text/json") << QByteArray("42") << "json:42";
        QTest::newRow("problem+json") << QByteArray("application/problem+json") << QByteArray(R"({"b":null})")
                                      << R"(json:{"b":null})";
        QTest::newRow("upper case") << QByteArray("Application/JSON") << QByteArray(R"("s")") << R"(json:"s")";
        // An empty body under a JSON type is no value, not a parse error, whereas the empty
        // text/html body at the end is an empty text.
        QTest::newRow("empty JSON body") << QByteArray("application/json") << QByteArray() << "none";
        QTest::newRow("plain text") << QByteArray("text/plain") << QByteArray(R"({"a":1})") << R"(text:{"a":1})";
        QTest::newRow("no content type") << QByteArray() << QByteArray("hello") << "text:hello";
        QTest::newRow("jsonx is not JSON") << QByteArray("application/jsonx") << QByteArray("[1]") << "text:[1]";
        // The byte 0xFF cannot occur in UTF-8 and becomes U+FFFD, whose three bytes are EF BF BD.
        // The literals are split before the b because it is a hex digit and would be read as part
        // of the escape.
        QTest::newRow("malformed UTF-8 replaced") << QByteArray("text/plain")
                                                  << QByteArray("a\xff"
                                                                "b")
                                                  << QString::fromUtf8("text:a\xEF\xBF\xBD"
                                                                       "b");
        QTest::newRow("empty text") << QByteArray("text/html") << QByteArray() << "text:";
    }

    void responsesAreDecodedByContentType()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, decoded);
        Rig rig;
        rig.server.enqueue(ScriptedReply::text(200, body, contentType));
        const HttpResponse response = test::await(rig.post());
        QString actual;
        // json() gives null unless the answer was decoded as JSON, so the text alternative is
        // tried only after it.
        if (const Json *json = response.json())
            actual = QString("json:") + QString::fromStdString(json->dump());
        else if (const auto *text = std::get_if<QString>(&response.data))
            actual = QString("text:") + *text;
        else
            actual = "none";
        QCOMPARE(actual, decoded);
    }

    void errorAnswersTravelDecoded()
    {
        Rig rig;
        rig.server.enqueue(ScriptedReply::json(422, R"({"detail":[{"msg":"a"}]})"));
        const auto error = test::failureOf<HttpError>(rig.post());
        QCOMPARE(error.kind, HttpErrorKind::badResponse);
        QCOMPARE(error.response->statusCode, 422);
        QCOMPARE(QString::fromStdString(error.response->json()->dump()), QString(R"({"detail":[{"msg":"a"}]})"));
    }

    // The parse failure outweighs the status: even the 400 ends as unknown, not as badResponse,
    // and no half-decoded response is attached.
    void unparsableJsonIsUnknownWithoutAnswer_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("200") << 200;
        QTest::newRow("400") << 400;
    }

    void unparsableJsonIsUnknownWithoutAnswer()
    {
        QFETCH(int, status);
        Rig rig;
        rig.server.enqueue(ScriptedReply::json(status, "{oops"));
        const auto error = test::failureOf<HttpError>(rig.post());
        QCOMPARE(error.kind, HttpErrorKind::unknown);
        QVERIFY(!error.response);
    }

    void aFailingTokenReadEndsTheRequestUnsent()
    {
        Rig rig;
        rig.storeCredentials();
        // The store itself fails here, which differs from holding no token: a missing token lets
        // the request go out without the header, while a failed read stops it.
        rig.platform.failReadKeys.insert("access_token");
        const auto error = test::failureOf<HttpError>(rig.post());
        QCOMPARE(error.kind, HttpErrorKind::unknown);
        // The store's own failure travels along as the cause, so the reason is not lost behind the
        // unknown kind.
        QVERIFY(error.cause);
        QVERIFY(rig.server.requests().isEmpty());
        // A flagged request does not read the token, so it goes out.
        test::await(rig.post(QVariantMap{{"skipAuth", true}}));
        QCOMPARE(rig.server.requests().size(), 1);
    }

    void aFailingClearLetsTheOriginalErrorPass()
    {
        Rig rig;
        rig.storeCredentials();
        // Makes the clear that follows the 401 fail. The caller must still see the 401, not the
        // storage failure, and the token stays where it was.
        rig.platform.failDeleteKeys.insert("access_token");
        rig.server.enqueue(ScriptedReply::json(401, "{}"));
        const auto error = test::failureOf<HttpError>(rig.post());
        QCOMPARE(error.kind, HttpErrorKind::badResponse);
        QCOMPARE(error.response->statusCode, 401);
        QCOMPARE(rig.platform.store.value("access_token"), kToken);
    }

    void theClientWaitsForTheDecisionNotForTheHook()
    {
        Rig rig;
        const auto lingering = std::make_shared<LingeringInterceptor>();
        // Joins the chain that createApiClient has already built, so the usual interceptors still
        // run for this request.
        rig.client->addInterceptor(lingering);
        test::await(rig.post());
        QCOMPARE(rig.server.requests().first().header("X-Seen"), QByteArray("yes"));
        // The answer is already here while the hook is still suspended, so the client went on at
        // next() and did not wait for the coroutine to end.
        QVERIFY(!lingering->ended());
        // Lets the hook finish before the test does, so no suspended coroutine is left behind.
        lingering->end();
        QTRY_VERIFY(lingering->ended());
    }

    void aHookThatEndsWithoutDecidingEndsTheRequest()
    {
        Rig rig;
        rig.client->addInterceptor(std::make_shared<SilentInterceptor>());
        // The task must end by itself: the dropped handler becomes an unknown failure, and the
        // request does not go out as if the hook had agreed.
        const auto error = test::failureOf<HttpError>(rig.post());
        QCOMPARE(error.kind, HttpErrorKind::unknown);
        QVERIFY(rig.server.requests().isEmpty());
    }

    void redirectsStayWithinTheOrigin()
    {
        Rig rig;
        rig.storeCredentials();
        LoopbackServer elsewhere;
        // The first post uses up two replies, the redirect and the answer at /moved; the second
        // post meets the redirect to the other server.
        rig.server.enqueue(ScriptedReply::redirect(307, rig.server.origin().toUtf8() + "/moved"));
        rig.server.enqueue(ScriptedReply::json(200, R"({"here":true})"));
        rig.server.enqueue(ScriptedReply::redirect(307, elsewhere.origin().toUtf8() + "/stolen"));

        const HttpResponse followed = test::await(rig.post());
        QVERIFY(followed.json()->at("here") == Json(true));
        QCOMPARE(rig.server.requests().at(1).path, QByteArray("/moved"));

        const auto error = test::failureOf<HttpError>(rig.post());
        // A redirect that is not followed is handed over as the 307 answer itself, with its
        // status, not as a connection failure.
        QCOMPARE(error.kind, HttpErrorKind::badResponse);
        QCOMPARE(error.response->statusCode, 307);
        QVERIFY(markerReached(elsewhere));
        QCOMPARE(elsewhere.requests().size(), 1); // the token never left for the other host
    }

    void onlySameOrigin307And308AreFollowed_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("toOtherOrigin");
        QTest::addColumn<bool>("followed");
        QTest::newRow("307 same origin") << 307 << false << true;
        QTest::newRow("308 same origin") << 308 << false << true;
        // Qt would repeat these as a GET without the body: the POST was never accepted.
        QTest::newRow("301 same origin") << 301 << false << false;
        QTest::newRow("302 same origin") << 302 << false << false;
        QTest::newRow("303 same origin") << 303 << false << false;
        QTest::newRow("307 other origin") << 307 << true << false;
        QTest::newRow("308 other origin") << 308 << true << false;
        QTest::newRow("302 other origin") << 302 << true << false;
    }

    void onlySameOrigin307And308AreFollowed()
    {
        QFETCH(int, status);
        QFETCH(bool, toOtherOrigin);
        QFETCH(bool, followed);
        Rig rig;
        rig.storeCredentials();
        LoopbackServer elsewhere; // another port of 127.0.0.1: reached only if followed
        const QString target = (toOtherOrigin ? elsewhere.origin() : rig.server.origin()) + "/moved";
        rig.server.enqueue(ScriptedReply::redirect(status, target.toUtf8()));
        // Both servers would answer 200 to a redirected request, so following one wrongly would
        // show up as a success instead of a wait.
        rig.server.fallback = ScriptedReply::json(200, R"({"here":true})");
        elsewhere.fallback = rig.server.fallback;

        auto task = rig.post();
        if (followed) {
            const HttpResponse response = test::await(std::move(task));
            QCOMPARE(response.statusCode, 200);
            QCOMPARE(rig.server.requests().size(), 2);
            const auto &first = rig.server.requests().at(0);
            const auto &second = rig.server.requests().at(1);
            QCOMPARE(second.path, QByteArray("/moved"));
            QCOMPARE(second.method, QByteArray("POST"));
            // The second hop must repeat the method, the body and the bearer header unchanged; a
            // repeat without the body would lose the posted data.
            QCOMPARE(second.body, first.body);
            QCOMPARE(second.header("Authorization"), first.header("Authorization"));
        } else {
            const auto error = test::failureOf<HttpError>(std::move(task));
            QCOMPARE(error.kind, HttpErrorKind::badResponse);
            QVERIFY(error.response);
            QCOMPARE(error.response->statusCode, status);
            // For the same-origin rows this count is what shows that the redirect was not
            // followed, since the other server is not involved in them.
            QCOMPARE(rig.server.requests().size(), 1);
        }
        QVERIFY(markerReached(elsewhere));
        QCOMPARE(elsewhere.requests().size(), 1); // the token never left for the other origin
    }

    void aRedirectLoopEndsAsABadResponse()
    {
        Rig rig;
        // Set as the fallback because the redirect must never run out; only the client's own limit
        // can end the loop. The sixth answer, again a 307, becomes the error.
        rig.server.fallback = ScriptedReply::redirect(307, rig.server.origin().toUtf8() + "/again");
        const auto error = test::failureOf<HttpError>(rig.post());
        QCOMPARE(error.kind, HttpErrorKind::badResponse);
        QCOMPARE(error.response->statusCode, 307);
        QCOMPARE(rig.server.requests().size(), 6); // the request and five hops
    }

    void oversizedAnswersFailWithoutBeingHeld_data()
    {
        QTest::addColumn<ScriptedReply>("script");
        QTest::addColumn<bool>("streamed");
        constexpr qint64 fiftyMiB = 50 * 1024 * 1024;
        // Only the head and a few bytes come, then nothing: the declared length alone
        // must end it (waiting would end in a receive time-out instead).
        auto declared = ScriptedReply::pauseMidBody(R"({"access_token":"abc"})", 5);
        declared.declaredLength = fiftyMiB;
        QTest::newRow("declared length") << declared << false;
        // Copies the cut-off body and the declared length, so only the status differs: the cap
        // applies to error answers as well.
        auto errorStatus = declared;
        errorStatus.status = 500;
        QTest::newRow("declared length of an error answer") << errorStatus << false;
        // No length and no end: the server writes for as long as the client reads, so
        // the answer can only end by the client hanging up, and the server always sees
        // that cut, however the pieces fall into the socket buffers.
        QTest::newRow("no length, streamed")
            << ScriptedReply::stream(QByteArray(256 * 1024, 'x'), ScriptedReply::kEndless, 5) << true;
        QTest::newRow("no length, large pieces")
            << ScriptedReply::stream(QByteArray(fiftyMiB / 4, ' '), ScriptedReply::kEndless, 5) << true;
    }

    void oversizedAnswersFailWithoutBeingHeld()
    {
        QFETCH(ScriptedReply, script);
        QFETCH(bool, streamed);
        // A long receive time-out, so that a request ended by the cap cannot be mistaken for one
        // ended by waiting.
        Rig rig(20s);
        rig.storeCredentials();
        rig.server.enqueue(script);
        // Any further attempt after the scripted reply is reset, so it cannot end in an ordinary
        // success.
        rig.server.fallback = ScriptedReply::reset();
        const auto error = test::failureOf<HttpError>(rig.post(), 60000);
        QCOMPARE(error.kind, HttpErrorKind::badResponse);
        // The kind is badResponse, but there is no response to look at; code handling that kind
        // must not take one for granted.
        QVERIFY(!error.response); // nothing of it is kept
        QVERIFY(error.detail.contains(QString::number(kMaxAnswerBytes)));
        // The server sees the cut at its next write, which waits for a piece of up to
        // 12.5 MiB to drain: slow under a sanitizer on a busy machine, so a long bound.
        if (streamed)
            QTRY_COMPARE_WITH_TIMEOUT(rig.server.cutStreams(), 1, 60000);
        QCOMPARE(rig.platform.store.value("access_token"), kToken);
    }

    void anAnswerJustWithinTheCapIsRead()
    {
        Rig rig(20s);
        const QByteArray frame = "{\"padding\":\"\"}";
        // The frame is 14 bytes, so the padding is the cap less 14 and the whole body comes to
        // exactly the cap. The limit is inclusive: a body of that size is still read.
        const QByteArray padding(kMaxAnswerBytes - frame.size(), 'x');
        const QByteArray body = QByteArray("{\"padding\":\"") + padding + "\"}";
        QCOMPARE(body.size(), kMaxAnswerBytes);
        rig.server.enqueue(ScriptedReply::json(200, body));
        const HttpResponse response = test::await(rig.post(), 60000);
        // Takes a reference to the string inside the parsed value, so the large text is not copied
        // just to be measured.
        QCOMPARE(response.json()->at("padding").get_ref<const std::string &>().size(), std::size_t(padding.size()));
    }

    void aTricklingAnswerEndsAtTheOverallDeadline()
    {
        // Each pause (150 ms) is well within the receive time-out; the whole answer
        // (40 pieces, 6 s) is not within the deadline.
        Rig rig;
        // The last value is the limit for the whole request, 2 s here, and it runs alongside the 1
        // s limit on silence.
        rig.client = createApiClient(rig.storage, kDeviceHeaders, Endpoint{rig.server.origin(), 5s, 1s, 2s});
        rig.server.enqueue(
            ScriptedReply::trickle(QByteArray("{\"access_token\":\"") + QByteArray(60, 'a') + "\"}", 40, 150));
        const auto error = test::failureOf<HttpError>(rig.post());
        // The overall deadline reports the same kind as a silent server, so callers cannot tell
        // the two apart by kind alone.
        QCOMPARE(error.kind, HttpErrorKind::receiveTimeout);
        QVERIFY(!error.response);
    }

    void theDeadlineSpansRedirects()
    {
        // Every answer comes at once, but the hops together outlast the deadline.
        Rig rig;
        rig.client = createApiClient(rig.storage, kDeviceHeaders, Endpoint{rig.server.origin(), 5s, 5s, 1s});
        // The redirect's body comes as two spaces 300 ms apart. Five of them add up to at least
        // 1500 ms against a deadline of 1 s, although each one alone fits well within it.
        auto slowRedirect = ScriptedReply::redirect(307, rig.server.origin().toUtf8() + "/next");
        slowRedirect.mode = ScriptedReply::Mode::trickle;
        slowRedirect.body = "  ";
        slowRedirect.pieces = 2;
        slowRedirect.gapMs = 300;
        // Five hops are still allowed, as the loop test shows, so the hop limit does not end this
        // request before the deadline does.
        for (int i = 0; i < 5; ++i)
            rig.server.enqueue(slowRedirect);
        const auto error = test::failureOf<HttpError>(rig.post());
        QCOMPARE(error.kind, HttpErrorKind::receiveTimeout);
    }

    void controlCharactersNeverReachAHeader_data()
    {
        QTest::addColumn<QString>("token");
        QTest::newRow("CR LF") << QString("abc\r\nX-Injected: yes");
        QTest::newRow("LF") << QString("abc\nX-Injected: yes");
        // Built from parts because a NUL inside a plain literal would end the string there and the
        // rest would be lost.
        QTest::newRow("NUL") << QString("abc") + QChar(0) + QString("def");
        QTest::newRow("DEL") << QString("abc\x7f");
        // U+0085 is given as a QChar because a lone 0x85 byte in a literal is not valid UTF-8 and
        // would not become this character.
        QTest::newRow("C1 next line") << QString("abc") + QChar(0x85) + QString("def");
    }

    void controlCharactersNeverReachAHeader()
    {
        QFETCH(QString, token);
        Rig rig;
        rig.platform.store.insert("access_token", token);
        const auto error = test::failureOf<HttpError>(rig.post());
        QCOMPARE(error.kind, HttpErrorKind::unknown);
        // The message names the header at fault but never its value, because error texts can end
        // up where a token must not be.
        QVERIFY(!error.detail.contains(token));
        QVERIFY(error.detail.contains("Authorization"));
        QVERIFY(rig.server.requests().isEmpty()); // never sent
    }

    void aFailedParseNamesOnlyTheKindAndThePlace()
    {
        Rig rig;
        const QByteArray secret = "eyFiBNSwDMZkItH1k6pvlvT4-VZEPPS-URVJE";
        rig.server.enqueue(ScriptedReply::json(200, "{\"access_token\":\"" + secret + "\" oops}"));
        const auto error = test::failureOf<HttpError>(rig.post());
        QCOMPARE(error.kind, HttpErrorKind::unknown);
        QVERIFY2(!QByteArray(error.what()).contains("SECRET"), error.what());
        QVERIFY(!error.detail.contains("SECRET"));
        // The position is counted from 1. There are 17 bytes before the value, 37 in it, then the
        // closing quote and a space, 56 in all, so the first byte that does not fit is the 57th.
        QVERIFY2(error.detail.contains("at byte 57"), qPrintable(error.detail));
    }

    void theClientMayGoWhileARequestIsUnderway()
    {
        Rig rig(300ms);
        rig.server.enqueue(ScriptedReply::silent());
        // The task starts running at once and stops at its first wait, so the request is already
        // underway when the client is released.
        auto task = rig.post();
        // Drops the test's own references to the client and then the storage. The request has to
        // keep alive whatever it still needs, and it ends with the server's silence like any
        // other.
        rig.client.reset();
        rig.storage.reset();
        const auto error = test::failureOf<HttpError>(std::move(task));
        QCOMPARE(error.kind, HttpErrorKind::receiveTimeout);
    }

    void createApiClientBuildsTheChain()
    {
        Rig rig;
        const BaseOptions &options = rig.client->options();
        QCOMPARE(options.endpoint.connectTimeout, 5s);
        HeaderMap expected = kDeviceHeaders;
        // The default content type comes after the device headers; the comparison depends on that
        // order too.
        expected.append(std::pair<QString, QString>("content-type", "application/json"));
        QCOMPARE(options.headers, expected);
        const Interceptors chain = rig.client->interceptors();
        QCOMPARE(chain.size(), 2);
        // The auth step has to be last in the chain; the cast gives null for any other type, which
        // the next check catches.
        const auto auth = std::dynamic_pointer_cast<AuthInterceptor>(chain.last());
        QVERIFY(auth);
        // Compares pointers: the interceptor must use the very storage object it was given, not
        // another one over the same store.
        QCOMPARE(auth->storage(), rig.storage);

        // Made without an endpoint, so the checks below pin the built-in address and time-outs. No
        // request is sent, so nothing needs to listen there.
        const auto defaults = createApiClient(rig.storage, kDeviceHeaders);
        // 127.0.0.1, where the local backend listens: "localhost" may resolve to ::1 first.
        QCOMPARE(defaults->options().endpoint.baseUrl, QString("http://127.0.0.1:7015"));
        QCOMPARE(defaults->options().endpoint.connectTimeout, 15s);
        QCOMPARE(defaults->options().endpoint.receiveTimeout, 15s);
        QCOMPARE(defaults->options().endpoint.totalTimeout, 60s);
    }

    void theContentTypeStepFillsOnlyAGap()
    {
        // A client without a default content type: only a map body gets one.
        test::LoopbackServer server;
        // Built directly, without createApiClient, so that neither a default content type nor the
        // auth step is in play.
        const ApiClient bare(BaseOptions{Endpoint{server.origin()}, QString(), HeaderMap{}});
        test::await(bare.post("/with-body", Json::object()));
        HttpRequest get;
        get.path = "/without-body";
        test::await(bare.fetch(get));
        QCOMPARE(server.requests().at(0).header("content-type"), QByteArray("application/json"));
        QVERIFY(!server.requests().at(1).hasHeader("content-type"));
    }

    // The same network error can mean different things depending on whether an HTTP status had
    // arrived: a connection closed before that is a connectionError, one closed in the middle of
    // the answer is unknown. Errors that merely reflect a status, such as 401 or 500, are not
    // failures at this level and give no kind.
    void replyFailuresMapToKinds_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<int>("kind"); // -1: the answer stands as a response
        using E = QNetworkReply::NetworkError;
        using K = HttpErrorKind;
        QTest::newRow("no error") << int(E::NoError) << true << -1;
        QTest::newRow("refused") << int(E::ConnectionRefusedError) << false << int(K::connectionError);
        QTest::newRow("host not found") << int(E::HostNotFoundError) << false << int(K::connectionError);
        QTest::newRow("closed before answering") << int(E::RemoteHostClosedError) << false << int(K::connectionError);
        QTest::newRow("closed mid-answer") << int(E::RemoteHostClosedError) << true << int(K::unknown);
        QTest::newRow("OS connect time-out") << int(E::TimeoutError) << false << int(K::connectionTimeout);
        QTest::newRow("certificate rejected") << int(E::SslHandshakeFailedError) << false << int(K::badCertificate);
        QTest::newRow("cancelled") << int(E::OperationCanceledError) << false << int(K::cancel);
        QTest::newRow("proxy refused") << int(E::ProxyConnectionRefusedError) << false << int(K::connectionError);
        QTest::newRow("404 answer") << int(E::ContentNotFoundError) << true << -1;
        QTest::newRow("401 answer") << int(E::AuthenticationRequiredError) << true << -1;
        QTest::newRow("500 answer") << int(E::InternalServerError) << true << -1;
        // An answered redirect that Qt declined to follow keeps its response, which is how the
        // redirect tests come to see a 307 or 308 with its status.
        QTest::newRow("cross-origin redirect") << int(E::InsecureRedirectError) << true << -1;
        QTest::newRow("400 answer") << int(E::ProtocolInvalidOperationError) << true << -1;
        QTest::newRow("407 answer") << int(E::ProxyAuthenticationRequiredError) << true << -1;
        QTest::newRow("protocol failure") << int(E::ProtocolFailure) << false << int(K::unknown);
        QTest::newRow("answer broken by the protocol") << int(E::ProtocolFailure) << true << int(K::unknown);
    }

    void replyFailuresMapToKinds()
    {
        QFETCH(int, error);
        QFETCH(bool, answered);
        QFETCH(int, kind);
        const auto actual = failureKindOf(QNetworkReply::NetworkError(error), answered);
        // An empty result is turned into -1, a value used for no kind in the table, so both
        // outcomes fit one integer column.
        QCOMPARE(actual ? int(*actual) : -1, kind);
    }
};

// Runs with a core application only: the network, the timers and the coroutines need its event
// loop, but nothing here needs a display.
QTEST_GUILESS_MAIN(TstApiClient)
#include "tst_api_client.moc"
