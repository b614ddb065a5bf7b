// The four backend exchanges against answers that someone on the path controls: a
// redirect that would turn the POST into a GET, and a token that would break a header
// line. Over the real client and real HTTP on 127.0.0.1, with the in-memory store.
#include "app/core/network/api_client.h"
#include "app/core/network/api_exception.h"
#include "app/core/storage/secure_store.h"
#include "app/core/storage/token_storage.h"
#include "app/features/auth/data/auth_repository.h"
#include "tests/support/failure_of.h"
#include "tests/support/fake_platform.h"
#include "tests/support/loopback_server.h"

#include <QTest>

using namespace ostrevin;
using namespace std::chrono_literals;
using test::ScriptedReply;

namespace {
const QString kDeviceId = "0123456789abcdef0123456789abcdef";
const QString kEmail = "anna@example.hu";
const QString kPassword = "Titok-123";

// Wires the real repository and client to a fake platform and a scripted server. Members are
// initialised in declaration order before the constructor body runs, so the server and the storage
// exist when the client is built from them; destruction runs the other way, starting with the
// repository.
struct Rig {
    Rig()
    {
        platform.install();
        // Seeded so that the store holds exactly this one key before an exchange. Tests compare
        // the full key list with it, and an additional key means the exchange stored something.
        platform.store.insert("device_id", kDeviceId);
        const HeaderMap headers{{"X-Device-Platform", "macos"},
                                {"X-Device-Model", "Test"},
                                {"X-OS-Version", "macOS 14.5"},
                                {"X-App-Version", "1.4.0+12"},
                                {"X-Device-Id", kDeviceId}};
        repository = std::make_shared<AuthRepository>(
            createApiClient(storage, headers, Endpoint{server.origin(), 5s, 5s}), storage);
    }

    // Runs one of the four exchanges by its path.
    QCoro::Task<> run(const QString &path)
    {
        // The local copy lives in the coroutine frame and keeps the repository alive across the
        // suspension. The path is a reference, but it is read only before the first co_await.
        const auto repository = this->repository;
        if (path == "/auth/login")
            co_await repository->login(kEmail, kPassword);
        else if (path == "/auth/register")
            co_await repository->register_(kEmail, QString("Teszt Anna"), kPassword);
        else if (path == "/auth/forgot-password")
            co_await repository->forgotPassword(kEmail);
        else
            co_await repository->resendVerification(kEmail);
    }

    test::FakePlatform platform;
    test::LoopbackServer server;
    std::shared_ptr<TokenStorage> storage = std::make_shared<TokenStorage>(std::make_shared<const SecureStore>());
    std::shared_ptr<AuthRepository> repository;
};
} // namespace

class TstHostileAnswers : public QObject {
    Q_OBJECT

private slots:
    void aSameOrigin302FailsEveryExchange_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("sign-in") << "/auth/login";
        QTest::newRow("registration") << "/auth/register";
        QTest::newRow("password reset") << "/auth/forgot-password";
        QTest::newRow("confirmation e-mail again") << "/auth/resend-verification";
    }

    void aSameOrigin302FailsEveryExchange()
    {
        QFETCH(QString, path);
        Rig rig;
        // Followed, the POST would come back as a GET without its body, and this answer
        // would pass for its acceptance.
        rig.server.enqueue(ScriptedReply::redirect(302, rig.server.origin().toUtf8() + path.toUtf8()));
        // A client that followed the redirect would get this 200 with a token and an address, so
        // the exchange would look successful instead of failing.
        rig.server.fallback = ScriptedReply::json(200, R"({"access_token":"a.b.c","email":"x@example.hu"})");
        const auto failure = test::failureOf<ApiException>(rig.run(path));
        QCOMPARE(failure.message, QString("Ismeretlen hiba történt."));
        // The 302 itself reaches the caller as the status of the failure.
        QCOMPARE(failure.statusCode, std::optional<int>(302));
        // A second request would mean that the redirect was followed.
        QCOMPARE(rig.server.requests().size(), 1);
        QCOMPARE(rig.server.requests().first().method, QByteArray("POST"));
        QCOMPARE(rig.platform.store.keys(), QStringList{"device_id"}); // nothing stored
    }

    void aSameOrigin307KeepsThePost()
    {
        Rig rig;
        // A 307 requires the same method and body at the new place, so following it is harmless to
        // the exchange. The target path differs from the first one, which lets the checks below
        // tell the two requests apart.
        rig.server.enqueue(ScriptedReply::redirect(307, "/v2/auth/forgot-password"));
        test::await(rig.run("/auth/forgot-password"));
        QCOMPARE(rig.server.requests().size(), 2);
        QCOMPARE(rig.server.requests().at(1).method, QByteArray("POST"));
        QCOMPARE(rig.server.requests().at(1).path, QByteArray("/v2/auth/forgot-password"));
        // The JSON body must be sent a second time in full, not just the method.
        QCOMPARE(rig.server.requests().at(1).body, QByteArray(R"({"email":"anna@example.hu"})"));
    }

    void aTokenWithControlCharactersIsNeverStored_data()
    {
        QTest::addColumn<QByteArray>("token"); // as written in the JSON answer
        // In a raw string the \r\n stays as backslashes and letters, so the answer is valid JSON
        // and the control characters appear only once the client has parsed it. Raw control bytes
        // would already be refused as broken JSON.
        QTest::newRow("CR LF") << QByteArray(R"(a.b.c\r\nX-Injected: yes)");
        QTest::newRow("LF") << QByteArray(R"(a.b.c\nSet-Cookie: x=1)");
        QTest::newRow("NUL") << QByteArray(R"(a.b\u0000.c)");
        QTest::newRow("tab") << QByteArray(R"(a.b\t.c)");
        QTest::newRow("DEL") << QByteArray(R"(a.b.c\u007f)");
        // U+0085 is the two bytes C2 85 in UTF-8, neither of them below 0x20 nor equal to 0x7F, so
        // a check for ASCII control bytes alone would miss it.
        QTest::newRow("C1 control") << QByteArray(R"(a.b.c\u0085)");
    }

    void aTokenWithControlCharactersIsNeverStored()
    {
        QFETCH(QByteArray, token);
        Rig rig;
        rig.server.enqueue(ScriptedReply::json(200, "{\"access_token\":\"" + token + "\"}"));
        const auto failure = test::failureOf<ApiException>(rig.repository->login(kEmail, kPassword));
        QCOMPARE(failure.message, QString("Ismeretlen hiba történt."));
        // The server answered 200, so the failure comes from judging the token and carries no
        // status.
        QVERIFY(!failure.statusCode);
        QCOMPARE(rig.platform.store.keys(), QStringList{"device_id"});
    }

    void aTokenOfPrintableCharactersIsStored()
    {
        Rig rig;
        // The counterpart to the refusals: punctuation, a blank and accented letters must pass, so
        // a check that refused everything outside ASCII would fail here.
        const QString token = QString::fromUtf8("a.b.c-_~+/= árvíztűrő");
        rig.server.enqueue(ScriptedReply::json(200, "{\"access_token\":\"" + token.toUtf8() + "\"}"));
        test::await(rig.repository->login(kEmail, kPassword));
        // The stored value must equal the token character for character, with nothing trimmed or
        // escaped.
        QCOMPARE(rig.platform.store.value("access_token"), token);
    }
};

QTEST_GUILESS_MAIN(TstHostileAnswers)
#include "tst_hostile_answers.moc"
