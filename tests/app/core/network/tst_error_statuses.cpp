// Every error status the backend may send reaches the caller as a bad response with its
// status and body, whatever name Qt files the status under.
#include "app/core/network/api_client.h"
#include "app/core/network/api_exception.h"
#include "tests/support/failure_of.h"
#include "tests/support/loopback_server.h"

#include <QTest>

using namespace ostrevin;

class TstErrorStatuses : public QObject {
    Q_OBJECT

private slots:
    void statusesAreJudgedByTheirCode_data()
    {
        QTest::addColumn<int>("status");
        // Covers the 4xx and 5xx classes up to 599, and 300, which lies below 400 and must still
        // count as a failure. Each row gets its own server.
        for (int status : {300, 400, 401, 402, 403, 404, 405, 406, 408, 409, 410, 413,
                           415, 418, 422, 429, 451, 500, 501, 502, 503, 504, 599})
            QTest::addRow("%d", status) << status;
    }

    void statusesAreJudgedByTheirCode()
    {
        QFETCH(int, status);
        test::LoopbackServer server;
        // The body is the same for each status, so a differing result can come only from the
        // status.
        server.enqueue(test::ScriptedReply::json(status, R"({"detail":"A szerver üzenete."})"));
        BaseOptions options;
        options.endpoint.baseUrl = server.origin();
        const ApiClient client(options);
        const auto error = test::failureOf<HttpError>(client.post("/auth/login", Json::object()));
        // The kind is checked before mapping, because an unknown failure with an answer would map
        // to the same message and status.
        QCOMPARE(int(error.kind), int(HttpErrorKind::badResponse));
        const ApiException mapped = ApiException::fromHttpError(error);
        QCOMPARE(mapped.statusCode.value_or(-1), status);
        // For 401 this also shows that a detail text is kept instead of the wrong-password
        // sentence.
        QCOMPARE(mapped.message, QString("A szerver üzenete."));
    }
};

QTEST_GUILESS_MAIN(TstErrorStatuses)
#include "tst_error_statuses.moc"
