/*
 * Tests the development backend from outside: it starts the program as a child process, talks to
 * it over HTTP and reads the links it prints. Most tests share one process and client, made in
 * initTestCase and dropped in cleanupTestCase. Accounts pile up there, so addresses that get
 * registered come from uniqueEmail, and a test takes the links it caused before a later check
 * counts unread ones. Tests of other options start a process of their own. Answers go through
 * jsonOf, so an unparsable body fails a check instead of throwing.
 */
#include "backend_process.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <QtTest>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>

using Json = nlohmann::ordered_json;
using ostrevin::test::BackendProcess;

namespace {

// Passed to the shared process as --token-lifetime and later expected as the distance between iat
// and exp, so both uses must stay tied to this constant.
constexpr int kLifetime = 1234;
// Written to the secret file and used again to recompute a token's signature; the two must agree
// byte for byte.
const QByteArray kSecret = "0123456789abcdef0123456789abcdef-test-key";
// The default of the body builders below. Tests that need a wrong password pass another one
// explicitly.
const std::string kPassword = "Titkos-jelszo-42";

Json deviceFacts()
{
    return Json{{"platform", "macos"},
                {"model", "MacBookPro18,3"},
                {"os_version", "macOS 14.4"},
                {"app_version", "1.0.0+1"},
                {"device_id", "0123456789abcdef0123456789abcdef"}};
}

Json registrationBody(const std::string &email, const std::string &password = kPassword)
{
    return Json{{"email", email}, {"full_name", "Kovács Éva"}, {"password", password}, {"device_type", deviceFacts()}};
}

Json loginBody(const std::string &email, const std::string &password = kPassword)
{
    return Json{{"email", email}, {"password", password}, {"device_type", deviceFacts()}};
}

// Sends the text exactly as given, which lets tests post bodies that are not valid JSON.
httplib::Result post(httplib::Client &client, const std::string &path, const std::string &body,
                     const char *contentType = "application/json")
{
    return client.Post(path.c_str(), body, contentType);
}

httplib::Result post(httplib::Client &client, const std::string &path, const Json &body)
{
    return post(client, path, body.dump());
}

// The path and query of a printed link, for a GET through the client.
std::string pathOf(const QString &link)
{
    const QUrl url(link);
    // The query stays percent-encoded because it goes back into a request line: token=a%2Fb is
    // sent as token=a%2Fb. Scheme, host and port are dropped, as the client already has them.
    return (url.path() + '?' + url.query(QUrl::FullyEncoded)).toStdString();
}

std::string tokenOf(const QString &link)
{
    // Fully decoded, unlike in pathOf, because the token travels in a JSON body where escapes
    // would be plain text: a%2Fb becomes a/b.
    return QUrlQuery(QUrl(link)).queryItemValue("token", QUrl::FullyDecoded).toStdString();
}

std::optional<Json> jsonOf(const std::string &text)
{
    // The last argument turns exceptions off; bad input then gives a discarded value, which
    // becomes nullopt.
    Json value = Json::parse(text, nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

std::optional<Json> jwtPart(const std::string &part)
{
    // Takes one dot-separated part of a token. With the abort option a character outside the
    // base64url alphabet yields no bytes instead of being skipped, and jsonOf turns empty text
    // into nullopt.
    const QByteArray decoded = QByteArray::fromBase64(
        QByteArray::fromStdString(part), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    return jsonOf(decoded.toStdString());
}

std::string uniqueEmail(const char *stem)
{
    static int counter = 0;
    return QStringLiteral("%1.%2@pelda.hu").arg(QString::fromLatin1(stem)).arg(++counter).toStdString();
}

// Every "detail" item must carry a text "msg"; the client shows those texts.
bool isDetailList(const Json &body)
{
    // The order of the tests matters: on a const object operator[] needs the member to exist, so
    // contains() comes first. An empty list is refused too, since it would name no problem.
    if (!body.is_object() || !body.contains("detail") || !body["detail"].is_array() || body["detail"].empty())
        return false;
    for (const auto &item : body["detail"])
        if (!item.is_object() || !item.contains("msg") || !item["msg"].is_string()
            || item["msg"].get<std::string>().empty())
            return false;
    return true;
}

// Call it after isDetailList has passed, because it reads "detail" without checking. A match
// anywhere in an item's "loc" array is enough, so a nested field is found as well as a top-level
// one.
bool detailMentions(const Json &body, const std::string &field)
{
    for (const auto &item : body["detail"])
        if (item.contains("loc") && item["loc"].is_array())
            for (const auto &part : item["loc"])
                if (part == field)
                    return true;
    return false;
}

} // namespace

class DevBackendTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void registrationNeedsConfirmationThenIssuesToken();
    void duplicateRegistrationConflicts_data();
    void duplicateRegistrationConflicts();
    void invalidRegistrationListsProblems_data();
    void invalidRegistrationListsProblems();
    void rejectedSignInHasEmptyBody_data();
    void rejectedSignInHasEmptyBody();
    void unknownConfirmationTokenIsRejected_data();
    void unknownConfirmationTokenIsRejected();
    void forgotPasswordDoesNotRevealAccounts();
    void resetLinkSetsNewPassword();
    void resendVerificationReplacesLink();
    void malformedBodiesGetClientErrors_data();
    void malformedBodiesGetClientErrors();
    void unknownPathIsNotFound();

    void autoConfirmSkipsConfirmation();
    void usersFileKeepsOnlyHashes();
    void outputNeverHoldsSecrets();
    void badOptionsStopTheProgram_data();
    void badOptionsStopTheProgram();

private:
    // Registers and confirms through the printed link.
    void createConfirmedAccount(const std::string &email, const std::string &password = kPassword);

    // Holds the secret file, the users file and the option file. Members are destroyed in reverse
    // order, so the client goes first, then the process, and the directory with its files last.
    QTemporaryDir m_dir;
    QString m_secretPath;
    std::unique_ptr<BackendProcess> m_backend;
    std::unique_ptr<httplib::Client> m_client;
};

void DevBackendTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_secretPath = m_dir.filePath("secret");
    QFile secret(m_secretPath);
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write(kSecret);
    // Closing flushes the key to disk before the process is started and told to read it.
    secret.close();

    m_backend = std::make_unique<BackendProcess>(
        QStringList{"--token-lifetime", QString::number(kLifetime), "--secret-file", m_secretPath});
    // A process that did not come up stops the whole run here, with its own failure text as the
    // message.
    QVERIFY2(m_backend->isListening(), qPrintable(m_backend->startFailure()));
    m_client = m_backend->client();
}

void DevBackendTest::cleanupTestCase()
{
    // The client goes before the server it is connected to.
    m_client.reset();
    m_backend.reset();
}

void DevBackendTest::createConfirmedAccount(const std::string &email, const std::string &password)
{
    auto res = post(*m_client, "/auth/register", registrationBody(email, password));
    QVERIFY(res);
    QCOMPARE(res->status, 201);
    // Takes the link out of the unread ones, so a caller can still expect unreadLinks to be 0
    // afterwards.
    const QString link = m_backend->nextLink("/auth/verify");
    QVERIFY(!link.isEmpty());
    res = m_client->Get(pathOf(link).c_str());
    QVERIFY(res);
    QCOMPARE(res->status, 200);
}

// Follows one account from registration to a signed token. The order is the point: login is tried
// before the link is opened and again after it, with the same right password, so only the
// confirmation explains the change from 403 to 200.
void DevBackendTest::registrationNeedsConfirmationThenIssuesToken()
{
    const std::string email = uniqueEmail("anna");

    auto res = post(*m_client, "/auth/register", registrationBody(email));
    QVERIFY(res);
    QCOMPARE(res->status, 201);
    QCOMPARE(res->get_header_value("Content-Type"), std::string("application/json"));
    // An exact comparison: an extra member in the answer would fail, and ordered_json also
    // compares the order of members. The parentheses keep the commas inside the braces from
    // splitting the macro's arguments.
    QCOMPARE(jsonOf(res->body), (Json{{"email", email}, {"full_name", "Kovács Éva"}}));

    const QString link = m_backend->nextLink("/auth/verify");
    QVERIFY2(!link.isEmpty(), m_backend->standardOutput().constData());
    // A lower limit on length only; the form of the token is left open.
    QVERIFY(tokenOf(link).size() >= 32);

    res = post(*m_client, "/auth/login", loginBody(email));
    QVERIFY(res);
    QCOMPARE(res->status, 403);
    QCOMPARE(jsonOf(res->body), (Json{{"detail", "Az email cím nincs megerősítve."}}));

    res = m_client->Get(pathOf(link).c_str());
    QVERIFY(res);
    QCOMPARE(res->status, 200);
    QCOMPARE(jsonOf(res->body), (Json{{"detail", "Email cím megerősítve."}}));
    res = m_client->Get(pathOf(link).c_str());
    QVERIFY(res);
    QCOMPARE(res->status, 400); // a link works once

    // The two clock readings bracket the moment the token is issued, as the exact second cannot be
    // known from here.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    res = post(*m_client, "/auth/login", loginBody(email));
    QVERIFY(res);
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    QCOMPARE(res->status, 200);
    const auto body = jsonOf(res->body);
    QVERIFY(body && body->is_object());
    QCOMPARE((*body)["token_type"], Json("bearer"));
    QVERIFY((*body)["access_token"].is_string());

    const QByteArray token = QByteArray::fromStdString((*body)["access_token"].get<std::string>());
    const QList<QByteArray> parts = token.split('.');
    // A signed token in compact form has three parts with dots between them: header, payload and
    // signature.
    QCOMPARE(parts.size(), 3);
    const auto header = jwtPart(parts[0].toStdString());
    QVERIFY(header);
    QCOMPARE((*header)["alg"], Json("HS256"));
    const auto payload = jwtPart(parts[1].toStdString());
    QVERIFY(payload && payload->is_object());
    QCOMPARE((*payload)["sub"], Json(email));
    QVERIFY((*payload)["iat"].is_number_integer());
    QVERIFY((*payload)["exp"].is_number_integer());
    const qint64 iat = (*payload)["iat"].get<qint64>();
    // One second of slack on each side. With before = 100 and after = 101, an iat from 99 to 102
    // passes.
    QVERIFY(iat >= before - 1 && iat <= after + 1);
    // Compared with the token's own iat, not with the clock, so this check needs no slack.
    QCOMPARE((*payload)["exp"].get<qint64>(), iat + kLifetime);

    // The signature covers the first two parts as sent, still encoded, with the dot between them.
    // SHA-256 gives 32 bytes, which is 44 base64 characters with one trailing =, so 43 remain once
    // it is left out.
    const QByteArray expected = QMessageAuthenticationCode::hash(parts[0] + '.' + parts[1], kSecret,
                                                                 QCryptographicHash::Sha256)
                                    .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    QCOMPARE(parts[2], expected);
}

void DevBackendTest::duplicateRegistrationConflicts_data()
{
    QTest::addColumn<bool>("upperCase");
    QTest::newRow("same address") << false;
    QTest::newRow("address in other case") << true;
}

void DevBackendTest::duplicateRegistrationConflicts()
{
    QFETCH(bool, upperCase);
    const std::string email = uniqueEmail("bela");
    auto res = post(*m_client, "/auth/register", registrationBody(email));
    QVERIFY(res);
    QCOMPARE(res->status, 201);
    // Taking the first link here lets the count at the end speak for the second request alone.
    QVERIFY(!m_backend->nextLink("/auth/verify").isEmpty());

    const std::string again = upperCase ? QString::fromStdString(email).toUpper().toStdString() : email;
    // The password differs from the first one, so the conflict has to come from the address.
    res = post(*m_client, "/auth/register", registrationBody(again, "masik-jelszo-99"));
    QVERIFY(res);
    QCOMPARE(res->status, 409);
    QCOMPARE(jsonOf(res->body), (Json{{"detail", "Ez az email cím már regisztrálva van."}}));
    QCOMPARE(m_backend->unreadLinks("/auth/verify"), 0);
}

void DevBackendTest::invalidRegistrationListsProblems_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("field");

    // The field is the name that must turn up in the "loc" of some problem in the answer.
    const auto row = [](const char *name, Json body, const char *field) {
        QTest::newRow(name) << QByteArray::fromStdString(body.dump()) << QString::fromLatin1(field);
    };
    // Starts from a complete body and removes one member, so the missing member is the only thing
    // to complain about. A fixed address can serve several rows because each expects the
    // registration to be refused.
    const auto without = [](const char *member) {
        Json body = registrationBody("hianyzo@pelda.hu");
        body.erase(member);
        return body;
    };
    // The counterpart for wrong values: one member of a complete body is replaced.
    const auto with = [](const char *member, Json value) {
        Json body = registrationBody("rossz@pelda.hu");
        body[member] = std::move(value);
        return body;
    };
    row("email missing", without("email"), "email");
    row("email not text", with("email", 42), "email");
    row("email without @", with("email", "nem-email-cim"), "email");
    row("email without domain dot", with("email", "valaki@localhost"), "email");
    row("email with space", with("email", "va laki@pelda.hu"), "email");
    row("password missing", without("password"), "password");
    // Seven characters.
    row("password too short", with("password", "rovid12"), "password");
    row("password not text", with("password", Json::array({"a", "b"})), "password");
    row("full name missing", without("full_name"), "full_name");
    row("full name blank", with("full_name", "   "), "full_name");
    row("full name not text", with("full_name", true), "full_name");
    row("device facts missing", without("device_type"), "device_type");
    row("device facts not object", with("device_type", "macos"), "device_type");
    // Here the problem must name the inner member, not device_type, which encloses it.
    row("device fact not text", with("device_type", Json{{"platform", 7}}), "platform");
}

void DevBackendTest::invalidRegistrationListsProblems()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, field);
    const auto res = post(*m_client, "/auth/register", body.toStdString());
    QVERIFY(res);
    QCOMPARE(res->status, 422);
    const auto answer = jsonOf(res->body);
    // Checked before detailMentions, which relies on the list being there. On failure the raw body
    // is printed.
    QVERIFY2(answer && isDetailList(*answer), res->body.c_str());
    QVERIFY2(detailMentions(*answer, field.toStdString()), res->body.c_str());
    // A refused registration must not print a confirmation link.
    QCOMPARE(m_backend->unreadLinks("/auth/verify"), 0);
}

void DevBackendTest::rejectedSignInHasEmptyBody_data()
{
    QTest::addColumn<bool>("knownAddress");
    QTest::newRow("wrong password") << true;
    QTest::newRow("unknown address") << false;
}

void DevBackendTest::rejectedSignInHasEmptyBody()
{
    QFETCH(bool, knownAddress);
    const std::string email = uniqueEmail("cecil");
    // The account is confirmed first, as an unconfirmed one could be refused for that reason
    // instead of for its password.
    if (knownAddress)
        createConfirmedAccount(email);
    // Differs from kPassword only in the last digit.
    const auto res = post(*m_client, "/auth/login", loginBody(email, "Titkos-jelszo-43"));
    QVERIFY(res);
    QCOMPARE(res->status, 401);
    // Both rows expect the same status and the same empty body, so the answer does not tell
    // whether the address is known.
    QCOMPARE(res->body, std::string());
}

void DevBackendTest::unknownConfirmationTokenIsRejected_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("made-up token") << "/auth/verify?token=QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo0MjQy";
    QTest::newRow("empty token") << "/auth/verify?token=";
    QTest::newRow("no token") << "/auth/verify";
}

void DevBackendTest::unknownConfirmationTokenIsRejected()
{
    QFETCH(QString, path);
    const auto res = m_client->Get(path.toStdString().c_str());
    QVERIFY(res);
    // Either status is accepted; what counts is a refusal with a readable "detail".
    QVERIFY(res->status == 400 || res->status == 404);
    const auto body = jsonOf(res->body);
    QVERIFY(body && (*body)["detail"].is_string());
}

void DevBackendTest::forgotPasswordDoesNotRevealAccounts()
{
    const std::string known = uniqueEmail("dora");
    createConfirmedAccount(known);

    // The unknown address goes first: a link printed for it would come out first.
    const auto unknownRes = post(*m_client, "/auth/forgot-password", Json{{"email", uniqueEmail("senki")}});
    const auto knownRes = post(*m_client, "/auth/forgot-password", Json{{"email", known}});
    QVERIFY(unknownRes && knownRes);
    QCOMPARE(unknownRes->status, 200);
    QCOMPARE(knownRes->status, 200);
    // The texts must match to the byte, or the answer would tell registered addresses from unknown
    // ones.
    QCOMPARE(unknownRes->body, knownRes->body);
    QCOMPARE(knownRes->get_header_value("Content-Type"), std::string("application/json"));

    // One link for the known address and none left over: the unknown one got the same answer but
    // no link.
    QVERIFY(!m_backend->nextLink("/auth/reset").isEmpty());
    QCOMPARE(m_backend->unreadLinks("/auth/reset"), 0);

    const auto malformed = post(*m_client, "/auth/forgot-password", Json{{"email", "nem-email"}});
    QVERIFY(malformed);
    QCOMPARE(malformed->status, 422);
    const auto answer = jsonOf(malformed->body);
    QVERIFY(answer && isDetailList(*answer));
    // Only the address is wrong, so its message is expected first in the list.
    QCOMPARE((*answer)["detail"][0]["msg"], Json("Érvénytelen email cím."));
}

void DevBackendTest::resetLinkSetsNewPassword()
{
    const std::string email = uniqueEmail("erik");
    const std::string newPassword = "Uj-jelszo-2024";
    createConfirmedAccount(email);
    auto res = post(*m_client, "/auth/forgot-password", Json{{"email", email}});
    QVERIFY(res);
    const QString link = m_backend->nextLink("/auth/reset");
    QVERIFY(!link.isEmpty());

    // Opening the link shows a page and must not use the token up, as the posts below still need
    // it.
    res = m_client->Get(pathOf(link).c_str());
    QVERIFY(res);
    QCOMPARE(res->status, 200);
    QVERIFY(res->get_header_value("Content-Type").starts_with("text/html"));

    // A refused password must leave the token usable: the next request sends the same token again
    // and expects 200.
    res = post(*m_client, "/auth/reset-password", Json{{"token", tokenOf(link)}, {"new_password", "rovid"}});
    QVERIFY(res);
    QCOMPARE(res->status, 422);

    res = post(*m_client, "/auth/reset-password", Json{{"token", tokenOf(link)}, {"new_password", newPassword}});
    QVERIFY(res);
    QCOMPARE(res->status, 200);

    // The old password has to stop working, not just the new one start.
    res = post(*m_client, "/auth/login", loginBody(email));
    QVERIFY(res);
    QCOMPARE(res->status, 401);
    res = post(*m_client, "/auth/login", loginBody(email, newPassword));
    QVERIFY(res);
    QCOMPARE(res->status, 200);

    res = post(*m_client, "/auth/reset-password", Json{{"token", tokenOf(link)}, {"new_password", "Harmadik-123"}});
    QVERIFY(res);
    // 400 and not 422: the request is refused for its token, which the successful reset has used
    // up.
    QCOMPARE(res->status, 400);
}

void DevBackendTest::resendVerificationReplacesLink()
{
    const std::string pending = uniqueEmail("flora");
    auto res = post(*m_client, "/auth/register", registrationBody(pending));
    QVERIFY(res);
    // Must be read before createConfirmedAccount runs, because that helper takes the next verify
    // link and would otherwise open this one.
    const QString firstLink = m_backend->nextLink("/auth/verify");
    QVERIFY(!firstLink.isEmpty());

    const std::string confirmed = uniqueEmail("gabor");
    createConfirmedAccount(confirmed);

    // Kept until the loop below, which compares the other answers with this one.
    const auto forPending = post(*m_client, "/auth/resend-verification", Json{{"email", pending}});
    QVERIFY(forPending);
    QCOMPARE(forPending->status, 200);
    const QString secondLink = m_backend->nextLink("/auth/verify");
    QVERIFY(!secondLink.isEmpty());
    QVERIFY(secondLink != firstLink);

    // An address already confirmed and one never registered get the same status and body as the
    // pending one, but no link, as the count after the loop shows.
    for (const std::string &email : {confirmed, uniqueEmail("senki")}) {
        const auto other = post(*m_client, "/auth/resend-verification", Json{{"email", email}});
        QVERIFY(other);
        QCOMPARE(other->status, 200);
        QCOMPARE(other->body, forPending->body);
    }
    QCOMPARE(m_backend->unreadLinks("/auth/verify"), 0);

    // The old link is tried while the account is still unconfirmed. After the second link had been
    // used, a refusal would no longer show that resending had cancelled the first.
    res = m_client->Get(pathOf(firstLink).c_str());
    QVERIFY(res);
    QCOMPARE(res->status, 400);
    res = m_client->Get(pathOf(secondLink).c_str());
    QVERIFY(res);
    QCOMPARE(res->status, 200);
    res = post(*m_client, "/auth/login", loginBody(pending));
    QVERIFY(res);
    QCOMPARE(res->status, 200);
}

void DevBackendTest::malformedBodiesGetClientErrors_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");

    // 70 * 1024 is 71680 bytes of address before the rest is added.
    const QByteArray oversized = "{\"email\":\"" + QByteArray(70 * 1024, 'a') + "@pelda.hu\"}";
    // 20000 levels of arrays in 40000 bytes, so it is smaller than the oversized body and tests
    // depth rather than size.
    const QByteArray deep = QByteArray(20000, '[') + QByteArray(20000, ']');
    // The bytes 0xff and 0xfe never occur in valid UTF-8. The second escape ends at @ because that
    // is not a hex digit; a letter from a to f there would be read as part of it.
    const QByteArray badUtf8 = "{\"email\":\"a\xff\xfe@pelda.hu\",\"password\":\"x\",\"device_type\":{}}";
    const QByteArray cases[][2] = {
        {"not json", "email=a@pelda.hu&password=x"},
        {"empty", ""},
        {"array", "[1,2,3]"},
        {"string", "\"szoveg\""},
        {"null", "null"},
        {"truncated object", "{\"email\": \"a@pelda.hu\""},
        {"invalid utf-8", badUtf8},
        {"deep nesting", deep},
        {"oversized", oversized},
        {"members of wrong type", "{\"email\":[],\"password\":{},\"full_name\":1,\"device_type\":[]}"},
    };
    // Five paths times ten bodies give 50 rows, named like "/auth/login empty".
    for (const char *path : {"/auth/register", "/auth/login", "/auth/forgot-password", "/auth/resend-verification",
                             "/auth/reset-password"}) {
        for (const auto &[name, body] : cases)
            QTest::addRow("%s %s", path, name.constData()) << QString::fromLatin1(path) << body;
    }
}

void DevBackendTest::malformedBodiesGetClientErrors()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    // The raw bytes are sent through the text overload, since several of these bodies could not be
    // built as a Json value.
    const auto res = post(*m_client, path.toStdString(), body.toStdString());
    // An empty result means no HTTP answer came at all, for instance because the connection broke;
    // the error text says which.
    QVERIFY2(res, httplib::to_string(res.error()).c_str());
    QVERIFY2(res->status >= 400 && res->status < 500, QByteArray::number(res->status).constData());
    const auto answer = jsonOf(res->body);
    // contains() is false for anything but an object, so an answer of another type fails here
    // without a check of its own.
    QVERIFY2(answer && answer->contains("detail"), res->body.c_str());

    // Still serving afterwards.
    const auto next = post(*m_client, "/auth/forgot-password", Json{{"email", "meg-mindig@pelda.hu"}});
    QVERIFY(next);
    // The address is not registered, but such a request gets 200 all the same, so no account is
    // needed to probe the server.
    QCOMPARE(next->status, 200);
}

void DevBackendTest::unknownPathIsNotFound()
{
    const auto res = m_client->Get("/auth/nincs-ilyen");
    QVERIFY(res);
    QCOMPARE(res->status, 404);
    // Even a path without a handler has to answer in JSON with a "detail" text, as the other
    // refusals checked here with a body do.
    QCOMPARE(res->get_header_value("Content-Type"), std::string("application/json"));
    const auto body = jsonOf(res->body);
    QVERIFY(body && (*body)["detail"].is_string());
}

void DevBackendTest::autoConfirmSkipsConfirmation()
{
    // The option applies to the whole process, so the shared backend cannot be used. It is
    // declared before its client and therefore outlives it.
    BackendProcess backend({"--auto-confirm"});
    QVERIFY2(backend.isListening(), qPrintable(backend.startFailure()));
    const auto client = backend.client();
    auto res = post(*client, "/auth/register", registrationBody("auto@pelda.hu"));
    QVERIFY(res);
    QCOMPARE(res->status, 201);
    // Goes straight from registration to login; with the shared backend this step would get 403.
    res = post(*client, "/auth/login", loginBody("auto@pelda.hu"));
    QVERIFY(res);
    QCOMPARE(res->status, 200);
    QCOMPARE(backend.unreadLinks("/auth/verify"), 0);
}

void DevBackendTest::usersFileKeepsOnlyHashes()
{
    const QString usersPath = m_dir.filePath("users.json");
    {
        // The block ends this process object's life before the file is read and before a second
        // process is given the same path.
        BackendProcess backend({"--users-file", usersPath});
        QVERIFY2(backend.isListening(), qPrintable(backend.startFailure()));
        const auto client = backend.client();
        auto res = post(*client, "/auth/register", registrationBody("tarolt@pelda.hu"));
        QVERIFY(res);
        QCOMPARE(res->status, 201);
        const QString link = backend.nextLink("/auth/verify");
        QVERIFY(!link.isEmpty());
        // Confirmed before the restart, so that the stored record has a confirmed state to keep.
        res = client->Get(pathOf(link).c_str());
        QVERIFY(res);
        QCOMPARE(res->status, 200);
    }

    QFile file(usersPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    // Searches the raw bytes, so the password would be found in whatever member it had ended up.
    QVERIFY(!stored.contains(QByteArray::fromStdString(kPassword)));
    const auto document = jsonOf(stored.toStdString());
    QVERIFY(document);
    const Json &user = (*document)["users"][0];
    QCOMPARE(user["email"], Json("tarolt@pelda.hu"));
    QCOMPARE(user["confirmed"], Json(true));
    // Only the scheme at the start of the hash is fixed; what follows is left open.
    QVERIFY(user["password_hash"].get<std::string>().starts_with("pbkdf2_sha256$"));
    QVERIFY(file.permissions() & QFileDevice::ReadOwner);
    // Neither the group nor other users may read the file, while its owner may.
    QVERIFY(!(file.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup)));

    // A new process with the same file must know the account: login works without a new
    // confirmation, and registering the address again is a conflict.
    BackendProcess restarted({"--users-file", usersPath});
    QVERIFY2(restarted.isListening(), qPrintable(restarted.startFailure()));
    const auto client = restarted.client();
    auto res = post(*client, "/auth/login", loginBody("tarolt@pelda.hu"));
    QVERIFY(res);
    QCOMPARE(res->status, 200);
    res = post(*client, "/auth/register", registrationBody("tarolt@pelda.hu"));
    QVERIFY(res);
    QCOMPARE(res->status, 409);
}

void DevBackendTest::outputNeverHoldsSecrets()
{
    BackendProcess backend({});
    QVERIFY2(backend.isListening(), qPrintable(backend.startFailure()));
    const auto client = backend.client();
    const std::string email = "naplo@pelda.hu";

    // Raised after each request sent, to be compared with the number of log lines at the end; five
    // in all.
    int requests = 0;
    auto res = post(*client, "/auth/register", registrationBody(email));
    ++requests;
    QVERIFY(res);
    const QString confirmLink = backend.nextLink("/auth/verify");
    QVERIFY(!confirmLink.isEmpty());
    res = client->Get(pathOf(confirmLink).c_str());
    ++requests;
    QVERIFY(res);
    res = post(*client, "/auth/login", loginBody(email));
    ++requests;
    QVERIFY(res);
    QCOMPARE(res->status, 200);
    // Taken out of the answer so that its text can be searched for in both outputs.
    const std::string accessToken = (*jsonOf(res->body))["access_token"].get<std::string>();

    // A client that sends its token along must not get it logged either.
    client->set_bearer_token_auth(accessToken.c_str());
    res = post(*client, "/auth/forgot-password", Json{{"email", email}});
    ++requests;
    QVERIFY(res);
    const QString resetLink = backend.nextLink("/auth/reset");
    QVERIFY(!resetLink.isEmpty());
    res = post(*client, "/auth/login", loginBody(email, "Rossz-jelszo-1"));
    ++requests;
    QVERIFY(res);
    // The log comes from another process and may lag behind the answers, so the lines are awaited
    // before the process is stopped.
    QVERIFY(backend.waitForErrorLines(requests));
    backend.stop();

    const QByteArray out = backend.standardOutput();
    const QByteArray err = backend.standardError();
    // Covers the right password, the wrong one and the issued token, each in both streams.
    for (const std::string &secret : {kPassword, std::string("Rossz-jelszo-1"), accessToken}) {
        QVERIFY(!out.contains(QByteArray::fromStdString(secret)));
        QVERIFY(!err.contains(QByteArray::fromStdString(secret)));
    }
    // Only the error stream is searched for these tokens, because the links themselves are printed
    // for the user to open.
    for (const QString &link : {confirmLink, resetLink})
        QVERIFY(!err.contains(QByteArray::fromStdString(tokenOf(link))));

    // Trimming removes the last newline, which would otherwise add an empty sixth element to the
    // split.
    const QList<QByteArray> lines = err.trimmed().split('\n');
    QCOMPARE(lines.size(), requests);
    // Each request has its own connection, so two log lines may swap places.
    for (const char *expected : {"POST /auth/register 201 ", "GET /auth/verify 200 ", "POST /auth/login 200 ",
                                 "POST /auth/forgot-password 200 ", "POST /auth/login 401 "}) {
        // The space after the status is part of the match, so the status has to end there.
        QVERIFY2(std::ranges::any_of(lines, [&](const QByteArray &line) { return line.startsWith(expected); }),
                 expected);
    }
    // Each line must also show each device header as name="value", whichever request it belongs
    // to.
    for (const QByteArray &line : lines)
        for (const auto &[name, value] : ostrevin::test::kDeviceHeaderValues)
            QVERIFY2(line.contains(QByteArray(name) + "=\"" + value + '"'), line.constData());
}

void DevBackendTest::badOptionsStopTheProgram_data()
{
    QTest::addColumn<QStringList>("arguments");
    // A null value means the row needs no file; otherwise the content is written to the path that
    // replaces "@secret".
    QTest::addColumn<QByteArray>("secretFileContent");
    QTest::newRow("port not a number") << QStringList{"--port", "abc"} << QByteArray();
    // Ports end at 65535.
    QTest::newRow("port out of range") << QStringList{"--port", "70000"} << QByteArray();
    QTest::newRow("lifetime zero") << QStringList{"--token-lifetime", "0"} << QByteArray();
    // The option comes last on the command line, with nothing after it to take as its value.
    QTest::newRow("lifetime missing value") << QStringList{"--token-lifetime"} << QByteArray();
    QTest::newRow("unknown option") << QStringList{"--verbose"} << QByteArray();
    QTest::newRow("secret file missing") << QStringList{"--secret-file", "/nonexistent/secret"} << QByteArray();
    QTest::newRow("secret too short") << QStringList{"--secret-file", "@secret"} << QByteArray("rovid\n");
    // Valid JSON of the wrong shape: "users" is a number and not a list. The placeholder is the
    // same, though the file plays another part here.
    QTest::newRow("users file damaged") << QStringList{"--users-file", "@secret"} << QByteArray("{\"users\": 5}");
}

void DevBackendTest::badOptionsStopTheProgram()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, secretFileContent);
    const QString filePath = m_dir.filePath("option-file");
    // isNull() and not isEmpty(), so a row could also ask for an empty file. The QFile is closed
    // at the end of the block, before the program starts.
    if (!secretFileContent.isNull()) {
        QFile file(filePath);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(secretFileContent);
    }
    // Changes the fetched copy of the list; rows without the placeholder stay as they are.
    arguments.replaceInStrings("@secret", filePath);

    QProcess process;
    // Port 0 lets the system choose a free port, so rows about other options cannot fail over a
    // port in use. A row's own --port follows it.
    process.start(BackendProcess::programPath(), QStringList{"--port", "0"} + arguments);
    // A program that accepted the options would go on serving, and this wait would run out after
    // 20 seconds.
    QVERIFY(process.waitForFinished(20000));
    // Tells an orderly exit from a crash, which could also leave a code other than zero.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY(process.exitCode() != 0);
    QVERIFY(!process.readAllStandardOutput().contains("listening on"));
    // The refusal has to leave some text on the error stream; its wording is left open.
    QVERIFY(!process.readAllStandardError().isEmpty());
}

QTEST_GUILESS_MAIN(DevBackendTest)
#include "tst_dev_backend.moc"
