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
#include <tuple>

using namespace ostrevin;

namespace {
// `depth` lists inside each other around `inner`.
std::string nested(int depth, const std::string &inner = "")
{
    // `nested(2, "1")` gives `[[1]]`, and depth 0 gives `inner` alone. The depth must not be
    // negative, because the cast to `std::size_t` would turn it into an enormous length.
    return std::string(std::size_t(depth), '[') + inner + std::string(std::size_t(depth), ']');
}

// Far beyond what the stack could take if each level cost a few frames.
constexpr int kHostile = 300'000;

// True only for a `parse_error`. False means that `parse` returned normally; an exception of
// another type is not caught here, so it leaves the test function and fails the run instead of
// passing for a refusal.
bool refusedAsParseError(const std::function<void()> &parse)
{
    try {
        parse();
    } catch (const Json::parse_error &) {
        return true;
    }
    return false;
}

// Builds three dot-separated segments of which only the middle one varies. It is encoded as
// base64url without padding, the form a JWT uses; the outer segments are fixed text and no
// signature is computed.
QString tokenWithPayload(const std::string &payload)
{
    const QByteArray encoded = QByteArray::fromStdString(payload).toBase64(QByteArray::Base64UrlEncoding
                                                                           | QByteArray::OmitTrailingEquals);
    return QString("eyJhbGciOiJIUzI1NiJ9.") + QString::fromLatin1(encoded) + QString(".c2ln");
}
} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in `_data` fills the table for
// the slot of the same name, which then runs once per row.
class TstJsonParse : public QObject {
    Q_OBJECT

private slots:
    void readsAsNlohmannsOwnReaderDoes_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("member order") << QByteArray(R"({"z":1,"a":2,"m":{"y":[],"b":{}}})");
        // The expected reading is `{"a":3,"b":2}`: the second `a` overwrites the value but does
        // not move the member behind `b`.
        QTest::newRow("repeated key: first place, last value") << QByteArray(R"({"a":1,"b":2,"a":3})");
        // Reads as `{"o":[{"k":2}]}`. The later list replaces the whole first object, and the
        // repeat within the list is settled by the same rule.
        QTest::newRow("repeated key inside") << QByteArray(R"({"o":{"x":1,"x":{"y":2}},"o":[{"k":1,"k":2}]})");
        // Covers the largest unsigned 64-bit integer, which a double could not hold exactly, and a
        // surrogate pair that has to become one character.
        QTest::newRow("scalars") << QByteArray(
            R"([null,true,false,0,-1,18446744073709551615,2.5e-3,"\u00e1\ud83d\ude00"])");
        QTest::newRow("empty containers") << QByteArray(R"({"":{},"l":[[],[{}]]})");
        QTest::newRow("top-level text") << QByteArray(R"("only text")");
        QTest::newRow("NUL inside a text") << QByteArray(R"({"detail":"a\u0000b"})");
    }

    void readsAsNlohmannsOwnReaderDoes()
    {
        QFETCH(QByteArray, text);
        const std::string_view view(text.constData(), std::size_t(text.size()));
        const Json ours = parseJson(view);
        const Json theirs = Json::parse(view);
        QCOMPARE(ours.dump(), theirs.dump()); // order included
        QVERIFY(ours == theirs);
    }

    void refusalsStayParseErrorsWithTheirPlace_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("byte");
        // Positions count from 1. This text has 7 bytes, so 8 is the place just past its end; in
        // the next row the stray `x` is the ninth byte.
        QTest::newRow("broken object") << QByteArray(R"({"a":1,)") << 8; // the end of the text
        QTest::newRow("trailing text") << QByteArray(R"({"a":1} x)") << 9;
        QTest::newRow("bad UTF-8") << QByteArray("[\"\xff\"]") << 3;
    }

    void refusalsStayParseErrorsWithTheirPlace()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, byte);
        const std::string_view view(text.constData(), std::size_t(text.size()));
        std::size_t theirs = 0;
        try {
            std::ignore = Json::parse(view);
        } catch (const Json::parse_error &e) {
            theirs = e.byte;
        }
        // Checks the table against the library first. `theirs` stays 0 if the library accepts the
        // text, and no row expects 0.
        QCOMPARE(int(theirs), byte);
        try {
            parseJson(view);
            QFAIL("accepted");
        } catch (const Json::parse_error &e) {
            QCOMPARE(int(e.byte), byte);
        }
    }

    void manyMembersKeepTheirOrder()
    {
        // The shape whose ordered reading once grew with the square of the member count
        // (bench/json_parse_bench.cpp measures the time).
        std::string text = "{";
        // Written without spaces, as `dump()` writes by default, so the result can be compared
        // with the input text directly. Only the first member goes without a leading comma.
        for (int i = 0; i < 100000; ++i)
            text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
        text += '}';
        const Json value = parseJson(text);
        QCOMPARE(value.size(), std::size_t(100000));
        QCOMPARE(value.begin().key(), std::string("k0"));
        QCOMPARE((--value.end()).key(), std::string("k99999"));
        QCOMPARE(value.dump(), text);
    }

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
        // The innermost value is `0`, so the depth comes from the objects alone, one more than the
        // limit.
        objects += "0" + std::string(std::size_t(kMaxJsonDepth + 1), '}');
        QTest::newRow("objects one beyond") << QByteArray::fromStdString(objects) << false;
        // The real depth here is 1; the thousand brackets are characters of a string.
        QTest::newRow("brackets inside a text do not count")
            << QByteArray::fromStdString("[\"" + std::string(1000, '[') + "\"]") << true;
        // The text starts `["\"{{{`. A scan that took the escaped quote for the closing one would
        // count the thousand braces as nesting.
        QTest::newRow("an escaped quote does not end the text")
            << QByteArray::fromStdString(R"(["\")" + std::string(1000, '{') + "\"]") << true;
        // A depth count that could fall to -1000 would let a thousand extra levels through
        // afterwards.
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
        // The same refusal has to come through the callers of the parser, here with a negative
        // number and below with a response body.
        QVERIFY(refusedAsParseError([] { parseUserRecord(QString(R"({"id":-1e400,"email":"a@b.hu"})")); }));
        QVERIFY(refusedAsParseError([] { decodeBody("[1e999]", "application/json"); }));
    }

    void aDeepErrorBodyIsAnUnknownFailure()
    {
        test::LoopbackServer server;
        server.enqueue(
            test::ScriptedReply::json(400, QByteArray::fromStdString(R"({"detail":)" + nested(kHostile) + "}")));
        BaseOptions options;
        options.endpoint.baseUrl = server.origin();
        const ApiClient client(options);
        const auto error = test::failureOf<HttpError>(client.post("/auth/login", Json::object()));
        QCOMPARE(int(error.kind), int(HttpErrorKind::unknown));
        // The server did answer with 400, but its body could not be decoded, so the error carries
        // no response and the mapped exception below has no status code.
        QVERIFY(!error.response);
        const ApiException mapped = ApiException::fromHttpError(error);
        QCOMPARE(mapped.message, QString("Ismeretlen hiba történt."));
        QVERIFY(!mapped.statusCode);
    }

    void anErrorBodyAtTheLimitStillGivesItsMessage()
    {
        HttpResponse answer;
        answer.statusCode = 422;
        // The object and the `detail` list take two levels, so `kMaxJsonDepth - 2` inner lists
        // bring the body exactly to the limit.
        answer.data = decodeBody(QByteArray::fromStdString(R"({"detail":[)" + nested(kMaxJsonDepth - 2, "1") + "]}"),
                                 "application/json");
        const ApiException mapped = ApiException::fromHttpError(HttpError(HttpErrorKind::badResponse, {}, answer));
        // The message is the JSON text of the only element of `detail`, without the list around
        // it.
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
        // The control case: `exp` 1 is one second after the epoch, so a readable payload counts as
        // expired.
        QVERIFY(isTokenExpired(tokenWithPayload(R"({"exp":1})"), now));
        // `exp` is the same as above, so the nesting alone changes the answer: a payload that
        // cannot be read counts as not expired.
        QVERIFY(!isTokenExpired(tokenWithPayload(R"({"a":)" + nested(kHostile) + R"(,"exp":1})"), now));
    }
};

QTEST_GUILESS_MAIN(TstJsonParse)
#include "tst_json_parse.moc"
