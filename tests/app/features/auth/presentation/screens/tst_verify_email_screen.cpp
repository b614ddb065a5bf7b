/*
 * Opens the page that follows registration at various locations and checks the address it shows,
 * its layout and focus, and its two ways on: continuing to sign-in and asking for the email again.
 * For each test or data row, init starts the harness signed out against a scripted loopback
 * server. Most tests then go through open, which waits until the page has its address text, before
 * they touch any item. The resend tests script the answers first, press the button, and compare
 * the notice with the recorded requests.
 */
#include "app/core/network/api_client.h"
#include "app/core/notices/notice_host.h"
#include "app/core/router/app_router.h"
#include "app/features/auth/data/auth_repository.h"
#include "tests/support/app_harness.h"
#include "tests/support/held_answers.h"
#include "tests/support/loopback_server.h"
#include "tests/support/sent_requests.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace ostrevin;
using test::ScriptedReply;

class TstVerifyEmailScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<test::LoopbackServer> server;
    // Declared after server and reset before it in cleanup, so the client does not outlive the
    // server it talks to.
    std::unique_ptr<test::AppHarness> app;

    // When a verification page is already shown, its own addressText can satisfy the wait, so a
    // test that opens a second one must also wait for the first to be gone.
    bool open(const QString &location)
    {
        app->router()->go(location);
        return app->waitForLocation(location) && QTest::qWaitFor([&] { return app->item("addressText") != nullptr; });
    }

    QString shownAddress() { return app->item("addressText")->property("text").toString(); }

private slots:
    void init()
    {
        server = std::make_unique<test::LoopbackServer>();
        // Signed out, but a token is stored (put there after the restore, which would
        // clear a token without its record), so a request that carried it would show.
        app = std::make_unique<test::AppHarness>(test::AppHarness::backendAt(server->origin(), 60000));
        QVERIFY(app->start());
        QVERIFY(app->waitForLocation("/login"));
        app->platform.store.insert("access_token", "eyJhbGciOiJIUzI1NiJ9.eyJleHAiOjQxMDI0NDQ4MDB9.c2ln");
    }

    void cleanup()
    {
        app.reset();
        server.reset();
    }

    // The address comes from the email value of the location. Without one, a general phrase takes
    // its place; otherwise it is decoded once and not trimmed, so %20 at either end stays visible
    // as a blank.
    void showsTheAddressAsReceived_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no query value") << "/verify-email" << QString::fromUtf8("a megadott email címed");
        QTest::newRow("encoded at and plus") << "/verify-email?email=anna%2Btest%40pelda.hu"
                                             << "anna+test@pelda.hu";
        QTest::newRow("blanks kept") << "/verify-email?email=%20anna%40pelda.hu%20"
                                     << " anna@pelda.hu ";
    }

    void showsTheAddressAsReceived()
    {
        QFETCH(QString, location);
        QFETCH(QString, shown);
        QVERIFY(open(location));
        QCOMPARE(shownAddress(), shown);
    }

    void aLongAddressWrapsInsideTheBox()
    {
        // 104 characters with no blank: 60 + 1 + 40 + 3. Wrapping at words alone could leave a
        // part wider than the box.
        const QString address = QString(60, 'a') + "@" + QString(40, 'b') + ".hu";
        QVERIFY(open("/verify-email?email=" + address));
        QQuickItem *text = app->item("addressText");
        QQuickItem *box = app->item("addressBox");
        QVERIFY(text->property("lineCount").toInt() > 1);
        // The right edge of the text, in the box's own coordinates, must stay 20 short of the
        // box's edge: in a box 400 wide it may reach 380.
        QVERIFY(text->mapToItem(box, QPointF(text->width(), 0)).x() <= box->width() - 20);
    }

    void theContinueButtonHasTheFocusAndTabReachesResend()
    {
        QVERIFY(open("/verify-email?email=anna%40pelda.hu"));
        QVERIFY(app->item("continueButton")->hasActiveFocus());
        // From the continue button, one Tab reaches resend and the next is back at continue, so
        // these two are the whole tab chain.
        QCOMPARE(app->tabStops(2),
                 (QStringList{QString::fromUtf8("Email újraküldése"), QString::fromUtf8("Tovább a bejelentkezéshez")}));
    }

    void continueGoesToSignInAlone()
    {
        // Pushed on top of sign-in instead of opened with go, so that there are two pages to
        // collapse. Depth 1 afterwards shows that continue did not put a second sign-in page on
        // the stack.
        app->router()->push("/verify-email?email=anna%40pelda.hu");
        QVERIFY(app->waitForLocation("/verify-email?email=anna%40pelda.hu"));
        QTRY_VERIFY(app->item("continueButton"));
        QCOMPARE(app->router()->depth(), 2);
        app->click(app->item("continueButton"));
        QVERIFY(app->waitForLocation("/login"));
        QCOMPARE(app->router()->depth(), 1);
    }

    // On success the notice is the app's own sentence and the backend's detail is not shown; on
    // refusal the detail itself is the notice. The accepted row uses different texts to tell the
    // two apart.
    void resendTellsWhatTheBackendSaid_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("notice");
        QTest::newRow("accepted") << 200 << "Ha a cím regisztrálva van, új megerősítő linket küldtünk rá."
                                  << QString::fromUtf8("Megerősítő emailt újraküldtük.");
        QTest::newRow("refused") << 422 << QString::fromUtf8("Érvénytelen email cím.")
                                 << QString::fromUtf8("Érvénytelen email cím.");
    }

    void resendTellsWhatTheBackendSaid()
    {
        QFETCH(int, status);
        QFETCH(QString, detail);
        QFETCH(QString, notice);
        server->enqueue(ScriptedReply::json(status, QJsonDocument(QJsonObject{{"detail", detail}}).toJson()));
        QVERIFY(open("/verify-email?email=anna%2Btest%40pelda.hu"));
        // A notice is already up, so the answer's notice has to replace it and not wait behind it.
        app->notices()->show("egy korábbi értesítés");

        app->click(app->item("resendButton"));
        QTRY_COMPARE(app->notices()->text(), notice);
        QVERIFY(app->notices()->visible());
        QCOMPARE(app->location(), QString("/verify-email?email=anna%2Btest%40pelda.hu"));
        // The button that was pressed has the keyboard focus again.
        QTRY_VERIFY(app->item("resendButton")->hasActiveFocus());

        QCOMPARE(server->requests().size(), 1);
        const test::RecordedRequest &request = server->requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/auth/resend-verification"));
        // Compares the whole object: the address is decoded from %2B and %40, and no other member
        // may be sent.
        QCOMPARE(QJsonDocument::fromJson(request.body).object(), (QJsonObject{{"email", "anna+test@pelda.hu"}}));
        // The token that init stored must not travel with this request.
        QVERIFY(!request.hasHeader("Authorization"));
    }

    // The box that holds the address serves as the measure of the column.
    void everyControlIsStretchedToTheColumn()
    {
        QVERIFY(open("/verify-email"));
        QTRY_VERIFY(app->item("resendButton"));
        const qreal column = app->item("addressBox")->width();
        // Guards the comparison below: before layout, widths of zero would be equal too.
        QVERIFY(column > 300);
        for (const char *name : {"continueButton", "resendButton"})
            QCOMPARE(app->item(name)->width(), column);
    }

    // The first answer is held so that the second press falls while the resend runs. A later
    // resend for another address then bounds the wait, since anything the ignored press caused
    // would have shown by its answer.
    void resendIgnoresPressesWhileItRuns()
    {
        const auto sent = std::make_shared<test::SentRequests>();
        const auto held = std::make_shared<test::HeldAnswers>();
        app->container().read(apiClientProvider)->addInterceptor(sent);
        app->container().read(apiClientProvider)->addInterceptor(held);
        // The two answers lead to different notices, so the test can tell which resend it is
        // looking at.
        server->enqueue(ScriptedReply::json(200, R"({"detail":"ok"})"));
        const QString refusal = QString::fromUtf8("Ez a cím nem kap levelet.");
        server->enqueue(ScriptedReply::json(422, QJsonDocument(QJsonObject{{"detail", refusal}}).toJson()));
        // Counts the notices as they are shown, because the host's current text would not reveal a
        // repeated one.
        QSignalSpy shown(app->notices(), &NoticeHost::shown);
        QVERIFY(open("/verify-email"));
        app->click(app->item("resendButton"));
        // Pressing again before the first request is out would not test the busy state.
        QTRY_COMPARE(sent->list.size(), 1);
        app->click(app->item("resendButton"));
        held->open();
        QTRY_COMPARE(app->notices()->text(), QString::fromUtf8("Megerősítő emailt újraküldtük."));

        // The event that must happen: a resend for another address goes out and is
        // answered, after anything the press while busy sent or showed.
        const QPointer<QQuickItem> left = app->item("resendButton");
        QVERIFY(open("/verify-email?email=jel%40pelda.hu"));
        QTRY_VERIFY(!left); // the button pressed is the new page's
        QTRY_VERIFY(app->item("resendButton") && app->item("resendButton")->isEnabled());
        app->click(app->item("resendButton"));
        QTRY_COMPARE(app->notices()->text(), refusal);
        // The first resend and the one for the other address; a request from the press while busy
        // would make it 3.
        QCOMPARE(sent->list.size(), 2);
        QCOMPARE(sent->field(1, "email"), QString("jel@pelda.hu"));
        // The first page was opened without an address, so its resend carries an empty email, not
        // the phrase shown in its place.
        QCOMPARE(QJsonDocument::fromJson(server->requests().first().body).object(), (QJsonObject{{"email", ""}}));
        QCOMPARE(shown.size(), 2); // the two answers, nothing for the press while busy
    }
};

QTEST_MAIN(TstVerifyEmailScreen)
#include "tst_verify_email_screen.moc"
