/*
 * Feeds hand-built failures to ApiException::fromHttpError and compares the resulting message,
 * status, field errors and what() text with a table. The data function names the kind, status,
 * content type and body of a failure; the test function decodes the body with decodeBody, wraps it
 * in an HttpError and maps that, so no network is involved. A second table checks jsonTextForm,
 * the unquoted text form in which JSON values that are not plain strings show up in the expected
 * messages.
 */
#include "app/core/network/api_exception.h"
#include "app/core/network/http_error.h"
#include "app/core/network/json_text.h"
#include "app/core/network/response_decoding.h"

#include <QTest>

using namespace ostrevin;

namespace {
const QString kUnknown = "Ismeretlen hiba történt.";
const QString kWrong = "Hibás email vagy jelszó.";
const QString kTimeout = "Időtúllépés. Ellenőrizd a kapcsolatot.";
const QString kNoAnswer = "";
// Marks a row whose mapped errors must be missing altogether, which differs from an empty list,
// where errors must be present with no entries. Compared entries contain an "=", so a real list
// cannot equal this one.
const QStringList kAbsent{"<absent>"};
} // namespace

class TstApiException : public QObject {
    Q_OBJECT

private slots:
    // (kind, status, body) -> (message, status, errors). A status of -1 means the
    // failure carried no answer; the body is decoded as the client decodes it.
    void mapping_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("expectedStatus");
        QTest::addColumn<QStringList>("errors"); // "key=value" entries, or kAbsent

        using K = HttpErrorKind;
        const QString json = "application/json";
        const QString text = "text/plain";
        // Values must be streamed in the order and with the types of the columns above. The kind
        // travels as an int, so the enum needs no metatype; mapping() casts it back.
        auto row = [&](const char *name, K kind, int status, const QString &type, const QString &body,
                       const QString &message, int expectedStatus, const QStringList &errors = kAbsent) {
            QTest::newRow(name) << int(kind) << status << type << body << message << expectedStatus << errors;
        };

        row("connection refused", K::connectionError, -1, json, kNoAnswer, "Nem sikerült elérni a szervert.", -1);
        row("connection time-out", K::connectionTimeout, -1, json, kNoAnswer, kTimeout, -1);
        row("send time-out", K::sendTimeout, -1, json, kNoAnswer, kTimeout, -1);
        row("receive time-out", K::receiveTimeout, -1, json, kNoAnswer, kTimeout, -1);
        row("bad certificate", K::badCertificate, -1, json, kNoAnswer, "Érvénytelen szervertanúsítvány.", -1);
        row("cancel", K::cancel, -1, json, kNoAnswer, "A kérés megszakadt.", -1);
        // The kind is judged before the answer: although a 500 with a detail and errors is
        // present, the time-out sentence comes out with no status and no errors.
        row("fixed sentence ignores an answer", K::receiveTimeout, 500, json, R"({"detail":"x","errors":{"a":"b"}})",
            kTimeout, -1);

        row("detail text", K::badResponse, 400, json, R"({"detail":"Rossz kérés.","message":"m"})", "Rossz kérés.",
            400);
        // An empty string is still a text, so it wins over "message" and the result is an empty
        // message, not the fallback.
        row("empty detail text", K::badResponse, 400, json, R"({"detail":"","message":"m"})", "", 400);
        // List items become one line each, joined by a line break.
        row("detail list of msg objects", K::badResponse, 422, json,
            R"({"detail":[{"loc":["body"],"msg":"first"},{"msg":"second"}]})", "first\nsecond", 422);
        // Without a "msg" the whole item is printed in the text form, with keys and texts
        // unquoted.
        row("detail item without msg", K::badResponse, 422, json,
            R"({"detail":[{"loc":["body","email"],"type":"missing"}]})", "{loc: [body, email], type: missing}", 422);
        // A null "msg" counts as missing, so that object is printed whole, while the number 12 is
        // a usable "msg" and is printed alone.
        row("detail items of other kinds", K::badResponse, 422, json,
            R"({"detail":["plain",5,{"msg":null,"x":true},{"msg":12}]})", "plain\n5\n{msg: null, x: true}\n12", 422);
        // An empty list yields no text and so does not stop the search; the next key is tried.
        row("empty detail list falls to message", K::badResponse, 400, json, R"({"detail":[],"message":"Üzenet"})",
            "Üzenet", 400);
        row("detail of another type falls to message", K::badResponse, 400, json, R"({"detail":{"a":1},"message":"m"})",
            "m", 400);
        row("only error", K::badResponse, 400, json, R"({"error":"Hiba"})", "Hiba", 400);
        row("null message falls to error", K::badResponse, 400, json, R"({"message":null,"error":"Hiba"})", "Hiba",
            400);
        row("message of another type", K::badResponse, 400, json, R"({"message":{"k":[1,null]}})", "{k: [1, null]}",
            400);
        // The number passes through a double, so the trailing zero of 2.50 is lost.
        row("fraction as the writer prints it", K::badResponse, 400, json, R"({"message":2.50})", "2.5", 400);
        row("no message keys", K::badResponse, 400, json, R"({"other":1})", kUnknown, 400);

        // A 401 that yields no text of its own gets the wrong-password sentence in place of the
        // general one, whether the body is empty, plain text or an object without a known key.
        row("401 empty body", K::badResponse, 401, json, "", kWrong, 401);
        row("401 plain text", K::badResponse, 401, text, "Unauthorized", kWrong, 401);
        row("401 object without message keys", K::badResponse, 401, json, R"({"code":7})", kWrong, 401);
        row("401 with detail", K::badResponse, 401, json, R"({"detail":"Lejárt munkamenet."})", "Lejárt munkamenet.",
            401);
        // The body's own message equals the general sentence and is replaced as well, so a 401
        // never shows that sentence here even when the server sent it.
        row("401 whose message is the fallback", K::badResponse, 401, json, R"({"message":"Ismeretlen hiba történt."})",
            kWrong, 401);
        row("500 plain text", K::badResponse, 500, text, "Internal Server Error", kUnknown, 500);
        // Valid JSON that is not an object has no keys to look up, so the content of the list is
        // not shown.
        row("500 JSON list", K::badResponse, 500, json, R"(["a"])", kUnknown, 500);
        row("500 JSON number", K::badResponse, 500, json, "7", kUnknown, 500);

        // A list of texts under one key is joined with a comma and a blank; a single text is taken
        // as it is.
        row("errors object", K::badResponse, 422, json,
            R"({"detail":"Hibás adatok.","errors":{"email":["Kötelező.","Érvénytelen."],"password":"Rövid."}})",
            "Hibás adatok.", 422, {"email=Kötelező., Érvénytelen.", "password=Rövid."});
        // The expected order n, m, o is the order in the body, not the alphabetical one, so
        // sorting the entries would fail this row.
        row("errors of other values", K::badResponse, 422, json, R"({"errors":{"n":5,"m":[1,null],"o":{"p":"q"}}})",
            kUnknown, 422, {"n=5", "m=1, null", "o={p: q}"});
        // The braces make an empty list, not kAbsent: errors must be present with nothing in it.
        row("empty errors object", K::badResponse, 422, json, R"({"errors":{}})", kUnknown, 422, {});
        row("errors list", K::badResponse, 422, json, R"({"message":"m","errors":["a","b"]})", "m", 422);
        // Sent as text/plain, the body stays a text however much it looks like JSON, so its
        // "errors" are not found.
        row("errors in a non-object body", K::badResponse, 422, text, R"({"errors":{"a":"b"}})", kUnknown, 422);

        row("unknown without answer", K::unknown, -1, json, kNoAnswer, kUnknown, -1);
        // When an answer is present, the unknown kind is read for its detail and status as a bad
        // response is.
        row("unknown with an answer", K::unknown, 200, json, R"({"detail":"d"})", "d", 200);
    }

    void mapping()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(QString, contentType);
        QFETCH(QString, body);
        QFETCH(QString, message);
        QFETCH(int, expectedStatus);
        QFETCH(QStringList, errors);

        // Stays empty for a status of -1, which is how a failure without an answer is modelled.
        std::optional<HttpResponse> response;
        if (status >= 0) {
            response.emplace();
            response->statusCode = status;
            response->data = decodeBody(body.toUtf8(), contentType);
        }
        const HttpError error(HttpErrorKind(kind), HttpRequest{}, response);
        const ApiException mapped = ApiException::fromHttpError(error);

        QCOMPARE(mapped.message, message);
        // A missing status compares as -1, the same mark the rows use on the input side.
        QCOMPARE(mapped.statusCode.value_or(-1), expectedStatus);
        if (errors == kAbsent) {
            QVERIFY(!mapped.errors);
        } else {
            // QVERIFY leaves the function on failure, so the dereference below is reached only
            // when errors are present.
            QVERIFY(mapped.errors);
            QStringList actual;
            for (const auto &[key, value] : *mapped.errors)
                actual << key + "=" + value;
            QCOMPARE(actual, errors);
        }
        QCOMPARE(QString::fromUtf8(mapped.what()), message);
    }

    void textForms_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("text");
        QTest::newRow("text") << "\"a \\\"b\\\"\""
                              << "a \"b\"";
        QTest::newRow("integer") << "-42"
                                 << "-42";
        // This is 2^64 - 1, which fits neither a signed 64-bit integer nor, exactly, a double, so
        // it must be printed from the unsigned value.
        QTest::newRow("big unsigned") << "18446744073709551615"
                                      << "18446744073709551615";
        QTest::newRow("fraction") << "0.1"
                                  << "0.1";
        // The writer adds the plus sign to the exponent, so the text form is not a copy of the
        // input.
        QTest::newRow("exponent") << "1e100"
                                  << "1e+100";
        QTest::newRow("literals") << "[true,false,null]"
                                  << "[true, false, null]";
        QTest::newRow("nested") << R"({"a":{"b":[]},"c":"d"})"
                                << "{a: {b: []}, c: d}";
        QTest::newRow("empty object") << "{}"
                                      << "{}";
    }

    void textForms()
    {
        QFETCH(QString, json);
        QFETCH(QString, text);
        // The input goes through nlohmann's own reader, so a failing row points to the text form
        // and not to parseJson.
        QCOMPARE(jsonTextForm(Json::parse(json.toStdString())), text);
    }
};

QTEST_GUILESS_MAIN(TstApiException)
#include "tst_api_exception.moc"
