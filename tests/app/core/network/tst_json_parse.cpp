// JSON from outside the program (answers, the keychain, tokens) is read with a bound
// on nesting and with every refusal as a parse_error, so that a hostile or broken
// body can neither overflow the stack nor escape as an unexpected exception type.
// The cases come from fuzzing.
#include "app/core/network/api_client.h"
#include "app/core/network/api_exception.h"
#include "app/core/network/json_parse.h"
#include "app/core/network/response_decoding.h"
#include "app/core/storage/user_record.h"
#include "app/features/auth/data/models/user.h"
#include "app/features/auth/data/token_expiry.h"
#include "tests/support/failure_of.h"
#include "tests/support/loopback_server.h"

#include <QTest>

#include <chrono>

using namespace ostrevin;

namespace {
// `depth` lists inside each other around `inner`.
std::string nested(int depth, const std::string &inner = "")
{
    return std::string(std::size_t(depth), '[') + inner + std::string(std::size_t(depth), ']');
}

// Far beyond what the stack could take if each level cost a few frames.
constexpr int kHostile = 300'000;

bool refusedAsParseError(const std::function<void()> &parse)
{
    try {
        parse();
    } catch (const Json::parse_error &) {
        return true;
    }
    return false;
}

QString tokenWithPayload(const std::string &payload)
{
    const QByteArray encoded = QByteArray::fromStdString(payload).toBase64(QByteArray::Base64UrlEncoding
                                                                             | QByteArray::OmitTrailingEquals);
    return QString("eyJhbGciOiJIUzI1NiJ9.") + QString::fromLatin1(encoded) + QString(".c2ln");
}
} // namespace

class TstJsonParse : public QObject {
    Q_OBJECT

private slots:
    void nestingIsBounded_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("lists at the limit") << QByteArray::fromStdString(nested(kMaxJsonDepth)) << true;
        QTest::newRow("lists one beyond") << QByteArray::fromStdString(nested(kMaxJsonDepth + 1)) << false;
        QTest::newRow("hostile lists") << QByteArray::fromStdString(nested(kHostile)) << false;
        QTest::newRow("hostile list in an object member")
            << QByteArray::fromStdString(R"({"a":)" + nested(kHostile) + R"(,"b":1})") << false;
        std::string objects;
        for (int i = 0; i < kMaxJsonDepth + 1; ++i)
            objects += R"({"k":)";
        objects += "0" + std::string(std::size_t(kMaxJsonDepth + 1), '}');
        QTest::newRow("objects one beyond") << QByteArray::fromStdString(objects) << false;
        QTest::newRow("brackets inside a text do not count")
            << QByteArray::fromStdString("[\"" + std::string(1000, '[') + "\"]") << true;
        QTest::newRow("an escaped quote does not end the text")
            << QByteArray::fromStdString(R"(["\")" + std::string(1000, '{') + "\"]") << true;
        QTest::newRow("closing brackets first do not lift the limit")
            << QByteArray::fromStdString(std::string(1000, ']') + nested(kMaxJsonDepth + 1)) << false;
    }

    void nestingIsBounded()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, accepted);
        const std::string_view view(text.constData(), std::size_t(text.size()));
        QCOMPARE(!refusedAsParseError([&] { parseJson(view); }), accepted);
    }

    void aNumberBeyondADoubleIsAParseError()
    {
        // nlohmann's reader refuses it with out_of_range, which no caller expects.
        QVERIFY(refusedAsParseError([] { parseJson(R"({"id":1e400})"); }));
        QVERIFY(refusedAsParseError([] { parseUserRecord(QString(R"({"id":-1e400,"email":"a@b.hu"})")); }));
        QVERIFY(refusedAsParseError([] { decodeBody("[1e999]", "application/json"); }));
    }

    void aDeepErrorBodyIsAnUnknownFailure()
    {
        test::LoopbackServer server;
        server.enqueue(test::ScriptedReply::json(400, QByteArray::fromStdString(R"({"detail":)" + nested(kHostile) + "}")));
        BaseOptions options;
        options.endpoint.baseUrl = server.origin();
        const ApiClient client(options);
        const auto error = test::failureOf<HttpError>(client.post("/auth/login", Json::object()));
        QCOMPARE(int(error.kind), int(HttpErrorKind::unknown));
        QVERIFY(!error.response);
        const ApiException mapped = ApiException::fromHttpError(error);
        QCOMPARE(mapped.message, QString("Ismeretlen hiba történt."));
        QVERIFY(!mapped.statusCode);
    }

    void anErrorBodyAtTheLimitStillGivesItsMessage()
    {
        HttpResponse answer;
        answer.statusCode = 422;
        answer.data = decodeBody(QByteArray::fromStdString(R"({"detail":[)" + nested(kMaxJsonDepth - 2, "1") + "]}"),
                                 "application/json");
        const ApiException mapped = ApiException::fromHttpError(HttpError(HttpErrorKind::badResponse, {}, answer));
        QCOMPARE(mapped.message, QString::fromStdString(nested(kMaxJsonDepth - 2, "1")));
        QCOMPARE(mapped.statusCode.value_or(-1), 422);
    }

    void aDeepUserRecordIsAParseError()
    {
        const QString record = QString::fromStdString(R"({"id":)" + nested(kHostile) + R"(,"email":"a@b.hu"})");
        QVERIFY(refusedAsParseError([&] { User::fromJson(parseUserRecord(record)); }));
    }

    void aDeepTokenPayloadIsNotExpired()
    {
        const auto now = std::chrono::system_clock::now();
        QVERIFY(isTokenExpired(tokenWithPayload(R"({"exp":1})"), now));
        QVERIFY(!isTokenExpired(tokenWithPayload(R"({"a":)" + nested(kHostile) + R"(,"exp":1})"), now));
    }
};

QTEST_GUILESS_MAIN(TstJsonParse)
#include "tst_json_parse.moc"
