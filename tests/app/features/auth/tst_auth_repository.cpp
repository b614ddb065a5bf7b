// The auth repository over the real client and real HTTP on 127.0.0.1 (a scripted
// server in the test process), with the in-memory secure store.
#include "app/core/network/api_client.h"
#include "app/core/network/api_exception.h"
#include "app/core/platform/native_service.h"
#include "app/core/storage/secure_store.h"
#include "app/core/storage/token_storage.h"
#include "app/features/auth/data/auth_repository.h"
#include "app/features/auth/data/token_expiry.h"
#include "tests/support/failure_of.h"
#include "tests/support/fake_platform.h"
#include "tests/support/loopback_server.h"

#include <QTest>

using namespace ostrevin;
using namespace std::chrono;
using namespace std::chrono_literals;
using test::ScriptedReply;

namespace {
// Rig puts this into the store before each test, so it has to match the device_id in kDeviceType
// and the X-Device-Id header.
const QString kDeviceId = "0123456789abcdef0123456789abcdef";
const QString kEmail = "anna@example.hu";
// The space and the two-byte "ő" show that the password reaches the request body as plain UTF-8,
// neither trimmed nor escaped.
const QString kPassword = "Titok-123 ő";
// What a sign-in as kEmail stores. It is compared as text, so the order of the keys counts too.
// The address serves as the id and the name is empty, because the sign-in answer brings only a
// token.
const QString kRecord = R"({"id":"anna@example.hu","full_name":"","email":"anna@example.hu","avatarUrl":null})";
// The two literals join into one JSON object that is compared byte for byte inside the request
// bodies, so the key order and the lack of spaces matter.
const QByteArray kDeviceType = R"({"platform":"macos","model":"MacBookPro18,3","os_version":"macOS 14.5",)"
                               R"("app_version":"1.4.0+12","device_id":"0123456789abcdef0123456789abcdef"})";

// The model differs from the one in kDeviceType, so a test can tell whether a value came from
// these headers or was worked out for the body.
const HeaderMap kStartupHeaders{
    {"X-Device-Platform", "macos"}, {"X-Device-Model", "Startup model"}, {"X-OS-Version", "macOS 14.5"},
    {"X-App-Version", "1.4.0+12"},  {"X-Device-Id", kDeviceId},
};

// 2024-05-01 12:00:00 UTC, a fixed "now" for expiry decisions.
constexpr qint64 kNow = 1714564800;

// Token pieces use the URL alphabet and carry no "=" at the end: 10 bytes give 14 characters here,
// not 16.
QString base64Url(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Only the middle piece varies. The last one is the same for every payload, so the expiry tests
// can't depend on a matching signature.
QString tokenWithPayload(const QByteArray &payload)
{
    return "eyJhbGciOiJIUzI1NiJ9." + base64Url(payload) + ".c2lnbmF0dXJl";
}

// Writes exp as a bare integer, in seconds since 1970. Negative values work too and are used for
// the range limits.
QString tokenExpiringAt(qint64 exp)
{
    return tokenWithPayload(R"({"sub":"anna","exp":)" + QByteArray::number(exp) + "}");
}

// Adds up in microseconds and then converts to the clock's own unit, which differs between
// standard libraries. Whole microseconds are enough for the finest step tested, one microsecond
// past the expiry.
system_clock::time_point at(qint64 seconds, qint64 micros = 0)
{
    return system_clock::time_point(duration_cast<system_clock::duration>(microseconds(seconds * 1'000'000 + micros)));
}

// A complete set-up for one test: fake platform, local server, token storage, client and
// repository. Tests build their own, so neither stored entries nor recorded requests carry over.
// The clock lambda holds a pointer to the Rig, so a Rig must not be copied or moved once built.
struct Rig {
    Rig()
    {
        // The fake platform has to be in place before a request or a store access is made.
        platform.install();
        // Because of this entry, "nothing stored" appears in the tests as a key list with just
        // device_id.
        platform.store.insert("device_id", kDeviceId);
        // The client gets the same storage object as the repository, so both work on the same
        // stored token.
        auto client = createApiClient(storage, kStartupHeaders, Endpoint{server.origin(), 5s, 5s});
        repository = std::make_shared<AuthRepository>(client, storage, [this] { return now; });
    }

    // Needs at least one recorded request, so call it only after an operation that has sent
    // something.
    const test::RecordedRequest &lastRequest() const { return server.requests().last(); }

    // Members are destroyed in reverse order, so the repository is released before the server and
    // the platform it works with.
    test::FakePlatform platform;
    test::LoopbackServer server;
    std::shared_ptr<TokenStorage> storage = std::make_shared<TokenStorage>(std::make_shared<const SecureStore>());
    std::shared_ptr<AuthRepository> repository;
    // Read through the lambda at each call, so expiry is judged against this fixed moment and not
    // the real time.
    system_clock::time_point now = at(kNow);
};
} // namespace

class TstAuthRepository : public QObject {
    Q_OBJECT

private slots:
    void signInSendsTheBodyAndStoresTheRecord()
    {
        Rig rig;
        // A stale token must not travel with the sign-in.
        rig.platform.store.insert("access_token", "old.token.value");
        // The answer names no user, so the id and the e-mail checked below can only come from the
        // address that was passed in.
        rig.server.enqueue(ScriptedReply::json(200, R"({"access_token":"new.token.value","token_type":"bearer"})"));
        const auto user = test::await(rig.repository->login(kEmail, kPassword));

        QCOMPARE(user->id, kEmail);
        QCOMPARE(user->email, kEmail);
        QVERIFY(user->fullName.isEmpty());
        QVERIFY(!user->avatarUrl);
        QCOMPARE(rig.platform.store.value("access_token"), QString("new.token.value"));
        QCOMPARE(rig.platform.store.value("auth_user"), kRecord);

        const auto &request = rig.lastRequest();
        QCOMPARE(request.path, QByteArray("/auth/login"));
        QVERIFY(!request.hasHeader("Authorization"));
        // The whole body is compared, so an extra field or a changed key order fails the test.
        QCOMPARE(request.body,
                 R"({"email":"anna@example.hu","password":")" + kPassword.toUtf8() + R"(","device_type":)" + kDeviceType
                     + "}");
        // The headers are the map of start-up; the body's facts are computed afresh.
        QCOMPARE(request.header("X-Device-Model"), QByteArray("Startup model"));
    }

    void theTokenComesFromEitherKey_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("token"); // empty: a type error, nothing stored
        const QByteArray json = "application/json";
        QTest::newRow("access_token") << json << QByteArray(R"({"access_token":"a"})") << "a";
        QTest::newRow("accessToken only") << json << QByteArray(R"({"accessToken":"b"})") << "b";
        QTest::newRow("both: access_token wins")
            << json << QByteArray(R"({"accessToken":"b","access_token":"a"})") << "a";
        // A null counts as a missing key, so the second spelling is used and "b" is stored.
        QTest::newRow("null access_token") << json << QByteArray(R"({"access_token":null,"accessToken":"b"})") << "b";
        // A value of the wrong type is an error. It does not fall back to the other key, although
        // "b" would be usable.
        QTest::newRow("numeric access_token") << json << QByteArray(R"({"access_token":5,"accessToken":"b"})") << "";
        QTest::newRow("no token") << json << QByteArray(R"({"token":"c"})") << "";
        QTest::newRow("list answer") << json << QByteArray(R"(["a"])") << "";
        QTest::newRow("empty answer") << json << QByteArray() << "";
        // The same JSON as in the first row, but sent as text: the content type decides whether
        // the answer is read as an object.
        QTest::newRow("text answer") << QByteArray("text/plain") << QByteArray(R"({"access_token":"a"})") << "";
    }

    void theTokenComesFromEitherKey()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, answer);
        QFETCH(QString, token);
        Rig rig;
        // The status is 200 in every row, so a failure can only come from the content of the
        // answer.
        rig.server.enqueue(ScriptedReply::text(200, answer, contentType));
        if (token.isEmpty()) {
            test::failureOf<Json::type_error>(rig.repository->login(kEmail, kPassword));
            // The failure has to come before anything is written: neither the record nor the token
            // may be left behind.
            QCOMPARE(rig.platform.store.keys(), QStringList{"device_id"});
        } else {
            test::await(rig.repository->login(kEmail, kPassword));
            QCOMPARE(rig.platform.store.value("access_token"), token);
        }
    }

    void aRejectedSignInKeepsTheStore()
    {
        Rig rig;
        rig.platform.store.insert("access_token", "kept.token.value");
        rig.platform.store.insert("auth_user", kRecord);
        // The answer has neither body nor content type, so the message checked below must come
        // from the app itself.
        rig.server.enqueue(ScriptedReply::text(401, {}, {}));
        const auto failure = test::failureOf<ApiException>(rig.repository->login(kEmail, "wrong"));
        QCOMPARE(failure.message, QString("Hibás email vagy jelszó."));
        QCOMPARE(failure.statusCode, std::optional(401));
        // A wrong password must not end an earlier sign-in, so both entries have to survive.
        QCOMPARE(rig.platform.store.value("access_token"), QString("kept.token.value"));
        QCOMPARE(rig.platform.store.value("auth_user"), kRecord);
    }

    void anUnreachableBackendIsAnApiException()
    {
        Rig rig;
        // A second client is needed because the Rig's own points at the running server. This one
        // is aimed at a port where nothing listens.
        const auto client = createApiClient(
            rig.storage, kStartupHeaders,
            Endpoint{QString("http://127.0.0.1:%1").arg(test::LoopbackServer::closedPort())});
        const auto repository = std::make_shared<AuthRepository>(client, rig.storage);
        // No status is involved here. The connection error has to arrive as the same exception
        // type and text from each of the three operations.
        QCOMPARE(test::failureOf<ApiException>(repository->login(kEmail, kPassword)).message,
                 QString("Nem sikerült elérni a szervert."));
        QCOMPARE(test::failureOf<ApiException>(repository->forgotPassword(kEmail)).message,
                 QString("Nem sikerült elérni a szervert."));
        QCOMPARE(test::failureOf<ApiException>(repository->resendVerification(kEmail)).message,
                 QString("Nem sikerült elérni a szervert."));
    }

    void storeFailuresPassUnchanged()
    {
        Rig rig;
        // A sign-in that fails to store either entry leaves no sign-in stored: the record
        // goes first, and is removed again when the token cannot follow it.
        for (const QString key : {"auth_user", "access_token"}) {
            // The assignment replaces the key of the pass before, so one write fails at a time. In
            // the first pass the record fails and the token is not written; in the second the
            // record is written, the token fails, and the record is taken out again.
            rig.platform.failWriteKeys = {key};
            // The server accepts the sign-in, so the failure comes from the store alone.
            rig.server.enqueue(ScriptedReply::json(200, R"({"access_token":"t.o.k"})"));
            test::failureOf<NativeServiceError>(rig.repository->login(kEmail, kPassword));
            QCOMPARE(rig.platform.store.keys(), QStringList{"device_id"});
        }
        rig.platform.failWriteKeys.clear();

        // Reading the device identifier fails before anything is sent.
        rig.platform.failReadKeys.insert("device_id");
        // The sign-ins above have been recorded already, so the count is compared with this one
        // and not with zero.
        const int sent = rig.server.requests().size();
        test::failureOf<NativeServiceError>(rig.repository->login(kEmail, kPassword));
        // Registration sends the device identifier in its body as well, so it must stop at the
        // same point.
        test::failureOf<NativeServiceError>(rig.repository->register_(kEmail, "Anna", kPassword));
        QCOMPARE(rig.server.requests().size(), sent);
    }

    // answer -> the returned record (id | fullName | email) or "type error"
    void registrationReadsTheAnswerLeniently_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("expected");
        const QByteArray json = "application/json";
        // The name in the answer wins over the typed "Kiss Anna".
        QTest::newRow("the backend's answer")
            << json << QByteArray(R"({"email":"anna@example.hu","full_name":"Kiss A."})")
            << "anna@example.hu|Kiss A.|anna@example.hu";
        // The id stays the address that was typed, while the e-mail is taken from the answer, so
        // the two can differ in case.
        QTest::newRow("a different e-mail")
            << json << QByteArray(R"({"email":"ANNA@example.hu"})") << "anna@example.hu|Kiss Anna|ANNA@example.hu";
        // Null is treated like a missing key, and the typed values are used. The token in this
        // answer must be ignored; the check of the store at the end of the test covers that.
        QTest::newRow("nulls fall back") << json << QByteArray(R"({"email":null,"full_name":null,"access_token":"x"})")
                                         << "anna@example.hu|Kiss Anna|anna@example.hu";
        // For this row and the two after it, an answer that is not a JSON object still counts as
        // success. Sign-in is stricter, since it can't do without the token.
        QTest::newRow("no body") << json << QByteArray() << "anna@example.hu|Kiss Anna|anna@example.hu";
        QTest::newRow("text body") << QByteArray("text/plain") << QByteArray("Created")
                                   << "anna@example.hu|Kiss Anna|anna@example.hu";
        QTest::newRow("list body") << json << QByteArray(R"([{"email":"x"}])")
                                   << "anna@example.hu|Kiss Anna|anna@example.hu";
        // A key that is present with the wrong type is an error, unlike one that is null or
        // absent.
        QTest::newRow("numeric full_name") << json << QByteArray(R"({"full_name":1})") << "type error";
        QTest::newRow("list e-mail") << json << QByteArray(R"({"email":["x"]})") << "type error";
    }

    void registrationReadsTheAnswerLeniently()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, answer);
        QFETCH(QString, expected);
        Rig rig;
        rig.server.enqueue(ScriptedReply::text(201, answer, contentType));
        if (expected == "type error") {
            test::failureOf<Json::type_error>(rig.repository->register_(kEmail, "Kiss Anna", kPassword));
        } else {
            const auto user = test::await(rig.repository->register_(kEmail, "Kiss Anna", kPassword));
            QCOMPARE(QStringList({user->id, user->fullName, user->email}).join('|'), expected);
            QVERIFY(!user->avatarUrl);
        }
        // Checked in the error rows too: by the time the answer turns out to be unusable, the
        // request has gone out.
        const auto &request = rig.lastRequest();
        QCOMPARE(request.path, QByteArray("/auth/register"));
        QCOMPARE(request.body,
                 R"({"email":"anna@example.hu","full_name":"Kiss Anna","password":")" + kPassword.toUtf8()
                     + R"(","device_type":)" + kDeviceType + "}");
        QCOMPARE(rig.platform.store.keys(), QStringList{"device_id"}); // registration stores nothing
    }

    void aTakenAddressIsAnApiException()
    {
        Rig rig;
        // The text in detail has to reach the caller unchanged, as the message of the exception.
        rig.server.enqueue(ScriptedReply::json(409, R"({"detail":"Ez az email cím már regisztrálva van."})"));
        const auto failure = test::failureOf<ApiException>(rig.repository->register_(kEmail, "Anna", kPassword));
        QCOMPARE(failure.message, QString("Ez az email cím már regisztrálva van."));
        QCOMPARE(failure.statusCode, std::optional(409));
    }

    void addressOnlyRequestsSendOnlyTheAddress_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("password reset") << QByteArray("/auth/forgot-password");
        QTest::newRow("confirmation e-mail again") << QByteArray("/auth/resend-verification");
    }

    void addressOnlyRequestsSendOnlyTheAddress()
    {
        QFETCH(QByteArray, path);
        Rig rig;
        // A token is stored so that the check for a missing Authorization header means something.
        rig.platform.store.insert("access_token", "t.o.k");
        // The answer is neither JSON nor meaningful, and both operations must succeed all the
        // same.
        rig.server.enqueue(ScriptedReply::text(200, "whatever", "text/plain"));
        test::await(path == "/auth/forgot-password" ? rig.repository->forgotPassword(kEmail)
                                                    : rig.repository->resendVerification(kEmail));
        const auto &request = rig.lastRequest();
        QCOMPARE(request.path, path);
        // Unlike sign-in and registration, these requests carry no device_type.
        QCOMPARE(request.body, QByteArray(R"({"email":"anna@example.hu"})"));
        QVERIFY(!request.hasHeader("Authorization"));
    }

    void expiry_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<qint64>("nowSeconds");
        QTest::addColumn<qint64>("nowMicros");
        QTest::addColumn<bool>("expired");
        // Expires exactly at kNow. The rows that reuse it differ in the clock or in the number of
        // pieces.
        const QString valid = tokenExpiringAt(kNow);
        const QStringList pieces = valid.split('.');

        QTest::newRow("an hour ago") << tokenExpiringAt(kNow - 3600) << kNow << 0ll << true;
        QTest::newRow("in an hour") << tokenExpiringAt(kNow + 3600) << kNow << 0ll << false;
        // The second named in exp still counts as valid. The next row shows that the limit is
        // exact: one microsecond later the token has expired.
        QTest::newRow("this very second") << valid << kNow << 0ll << false;
        QTest::newRow("a microsecond later") << valid << kNow << 1ll << true;
        // The clock is 9999 s past the expiry, so the token would be expired if it were read. A
        // token that can't be read counts as not expired, which is also what most of the "false"
        // rows below rely on.
        QTest::newRow("two pieces") << pieces.mid(0, 2).join('.') << kNow + 9999 << 0ll << false;
        QTest::newRow("four pieces") << valid + ".x" << kNow + 9999 << 0ll << false;
        QTest::newRow("empty") << "" << kNow << 0ll << false;
        // An exp of 1 lies in 1970, so each row that uses it would give true if the value were
        // accepted. Here it is text, and only a JSON integer counts.
        QTest::newRow("exp as text") << tokenWithPayload(R"({"exp":"1"})") << kNow << 0ll << false;
        // The value is whole, but its spelling makes it a floating-point number in JSON, and that
        // is refused.
        QTest::newRow("exp with fraction") << tokenWithPayload(R"({"exp":1.0})") << kNow << 0ll << false;
        QTest::newRow("exp with exponent") << tokenWithPayload(R"({"exp":1e3})") << kNow << 0ll << false;
        QTest::newRow("no exp") << tokenWithPayload(R"({"sub":"a"})") << kNow << 0ll << false;
        QTest::newRow("payload a list") << tokenWithPayload("[1]") << kNow << 0ll << false;
        QTest::newRow("payload not JSON") << tokenWithPayload("exp=1") << kNow << 0ll << false;
        // The exp itself is intact, yet one bad byte elsewhere makes the whole payload unreadable.
        QTest::newRow("payload not UTF-8") << tokenWithPayload("{\"exp\":1,\"n\":\"\xff\"}") << kNow << 0ll << false;
        QTest::newRow("byte-order mark") << tokenWithPayload("\xEF\xBB\xBF{\"exp\":1}") << kNow << 0ll << false;
        // {"exp":1} is 9 bytes, 12 characters; one byte more needs two "=", two bytes more one.
        QTest::newRow("padding of two") << tokenWithPayload(R"({"exp":10})") << kNow << 0ll << true;
        QTest::newRow("padding of one") << tokenWithPayload(R"({"exp":1 })") << kNow << 0ll << true;
        // The 14 characters and one "=" make 15, one short of a multiple of four. Padding that is
        // already there must be completed, not doubled or refused.
        QTest::newRow("explicit padding") << "h." + base64Url(R"({"exp":10})") + "=.s" << kNow << 0ll << true;
        // The 12 characters and the extra "A" make 13, and a remainder of one after dividing by
        // four is a length that base64 can't have.
        QTest::newRow("length leaving one over") << "h." + base64Url(R"({"exp":1})") + "A.s" << kNow << 0ll << false;
        QTest::newRow("not base64url") << "h.eyJleHAiOjF9*.s" << kNow << 0ll << false;
        // {"exp":1,"x":"~"} encodes with a "-", which the standard alphabet writes "+".
        QTest::newRow("URL alphabet") << "h.eyJleHAiOjEsIngiOiJ-In0.s" << kNow << 0ll << true;
        // The same token with "+" in place of "-". Only the URL alphabet is accepted, so the
        // payload counts as unreadable.
        QTest::newRow("standard alphabet") << "h.eyJleHAiOjEsIngiOiJ+In0.s" << kNow << 0ll << false;
        // The lower limit itself is accepted. In microseconds it is -8.64e18, which fits into 64
        // bits; in nanoseconds it would not, so a conversion to a finer clock unit must not come
        // before the comparison.
        QTest::newRow("earliest instant") << tokenExpiringAt(-8'640'000'000'000) << kNow << 0ll << true;
        // One second past the limit turns the answer from expired to not expired, as for other
        // values that can't be used.
        QTest::newRow("before the earliest") << tokenExpiringAt(-8'640'000'000'001) << kNow << 0ll << false;
        QTest::newRow("beyond the latest") << tokenExpiringAt(8'640'000'000'001) << kNow << 0ll << false;
        // Clamped or read as a floating-point number, this would lie far in the past and count as
        // expired. It has to be refused instead.
        QTest::newRow("beyond 64 bits") << tokenWithPayload(R"({"exp":-99999999999999999999})") << kNow << 0ll << false;
    }

    void expiry()
    {
        QFETCH(QString, token);
        QFETCH(qint64, nowSeconds);
        QFETCH(qint64, nowMicros);
        QFETCH(bool, expired);
        QCOMPARE(isTokenExpired(token, at(nowSeconds, nowMicros)), expired);
    }

    // stored token and record -> what the restore yields and what stays stored
    void restore_data()
    {
        QTest::addColumn<QString>("token");   // "-": none stored
        QTest::addColumn<QString>("record");  // "-": none stored
        QTest::addColumn<QString>("outcome"); // a user's e-mail, "absent", "parse error" or "type error"
        QTest::addColumn<QStringList>("keysAfter");
        const QString valid = tokenExpiringAt(kNow + 3600);
        // One second before the Rig's clock, which stands at kNow.
        const QString expired = tokenExpiringAt(kNow - 1);
        // The id is a number here, and the test expects the text "7", so restoring has to convert
        // it.
        const QString named = R"({"id":7,"full_name":"Kiss Anna","email":"anna@example.hu","avatarUrl":null})";
        // Compared as a list with the keys of the store, so the alphabetical order matters.
        const QStringList all{"access_token", "auth_user", "device_id"};
        const QStringList onlyDevice{"device_id"};
        QTest::newRow("empty store") << "-"
                                     << "-"
                                     << "absent" << onlyDevice;
        // Half a sign-in is no sign-in: in this row and the next, the entry left over is removed
        // and no user is returned.
        QTest::newRow("record without token") << "-" << kRecord << "absent" << onlyDevice;
        QTest::newRow("token without record") << valid << "-"
                                              << "absent" << onlyDevice;
        QTest::newRow("valid token and record") << valid << named << "anna@example.hu" << all;
        // The expiry can't be read from two pieces, so the token counts as valid and the user is
        // restored.
        QTest::newRow("token of two pieces") << "a.b" << named << "anna@example.hu" << all;
        QTest::newRow("expired token") << expired << named << "absent" << onlyDevice;
        // A damaged record is reported as an error and both entries stay, unlike an expired token,
        // which clears them.
        QTest::newRow("damaged record") << valid << "{not json"
                                        << "parse error" << all;
        QTest::newRow("record a list") << valid << "[]"
                                       << "type error" << all;
        QTest::newRow("record with a numeric e-mail") << valid << R"({"email":1})"
                                                      << "type error" << all;
    }

    void restore()
    {
        QFETCH(QString, token);
        QFETCH(QString, record);
        QFETCH(QString, outcome);
        QFETCH(QStringList, keysAfter);
        Rig rig;
        if (token != "-")
            rig.platform.store.insert("access_token", token);
        if (record != "-")
            rig.platform.store.insert("auth_user", record);
        if (outcome == "parse error") {
            test::failureOf<Json::parse_error>(rig.repository->currentUser());
        } else if (outcome == "type error") {
            test::failureOf<Json::type_error>(rig.repository->currentUser());
        } else {
            const auto user = test::await(rig.repository->currentUser());
            // A missing user is mapped to "absent", so one column can describe both kinds of
            // result.
            QCOMPARE(user ? user->email : QString("absent"), outcome);
            if (user) {
                QCOMPARE(user->id, QString("7"));
                QCOMPARE(user->displayName(), QString("Kiss Anna"));
            }
        }
        QCOMPARE(rig.platform.store.keys(), keysAfter);
        // Restoring works from the store alone, whatever state the entries are in.
        QVERIFY(rig.server.requests().isEmpty());
    }

    void signOutClearsTheStoreWithoutARequest()
    {
        Rig rig;
        rig.platform.store.insert("access_token", "t.o.k");
        rig.platform.store.insert("auth_user", kRecord);
        test::await(rig.repository->logout());
        QCOMPARE(rig.platform.store.keys(), QStringList{"device_id"});
        QVERIFY(rig.server.requests().isEmpty());

        // The token cannot be deleted: still signed in.
        rig.platform.store.insert("access_token", "t.o.k");
        rig.platform.store.insert("auth_user", kRecord);
        rig.platform.failDeleteKeys = {"access_token"};
        test::failureOf<NativeServiceError>(rig.repository->logout());
        // The record is still there as well, so a failed deletion of the token must leave the
        // whole sign-in intact.
        QCOMPARE(rig.platform.store.keys(), (QStringList{"access_token", "auth_user", "device_id"}));

        // The token went and the record stayed: signed out all the same.
        rig.platform.failDeleteKeys = {"auth_user"};
        // Both entries are still stored from the step before. The failure to delete the record is
        // not reported, because the token alone decides whether someone is signed in; restoring
        // later treats the leftover record as absent and removes it.
        test::await(rig.repository->logout());
        QCOMPARE(rig.platform.store.keys(), (QStringList{"auth_user", "device_id"}));
        QVERIFY(rig.server.requests().isEmpty());
    }

    void anOperationOutlivesItsRepository()
    {
        Rig rig;
        rig.server.enqueue(ScriptedReply::json(200, R"({"access_token":"t.o.k"})"));
        auto signingIn = rig.repository->login(kEmail, kPassword);
        // Drops the Rig's reference before the operation has been awaited, so the operation itself
        // has to keep alive what it still needs.
        rig.repository.reset();
        test::await(std::move(signingIn));
        // The record is written only after the server has answered, so finding it proves that the
        // work went on to the end.
        QCOMPARE(rig.platform.store.value("auth_user"), kRecord);
    }
};

// Network and timers need an event loop but no display, so an application without a GUI is enough.
QTEST_GUILESS_MAIN(TstAuthRepository)
#include "tst_auth_repository.moc"
