/*
 * Runs the whole app against a scripted HTTP server on the loopback interface and checks both what
 * the forgot-password screen shows and what reaches the backend. init() starts at /login and
 * clicks through, so a test begins on this screen with the sign-in page beneath it. Replies are
 * queued on the server before the action that sends a request. Outgoing requests can be counted at
 * the server or through the SentRequests interceptor on the app's API client.
 */
#include "app/core/network/api_client.h"
#include "app/core/notices/notice_host.h"
#include "app/core/router/app_router.h"
#include "app/features/auth/data/auth_repository.h"
#include "tests/support/app_harness.h"
#include "tests/support/loopback_server.h"
#include "tests/support/sent_requests.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace ostrevin;
using test::ScriptedReply;

class TstForgotPasswordScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<test::LoopbackServer> server;
    // Built from the server's origin, so it is created after the server and torn down before it.
    std::unique_ptr<test::AppHarness> app;
    // Shared with the API client as an interceptor; init() makes a new one, so counts start at
    // zero for each test and data row.
    std::shared_ptr<test::SentRequests> sent;

    // Looks the item up anew on each call, so it turns null once the confirmation has replaced the
    // form.
    QQuickItem *emailField() { return app->item("emailField"); }
    // The screen must be present: the item is dereferenced without a null check.
    QString shown(const char *text) { return app->item("forgotPasswordScreen")->property(text).toString(); }

private slots:
    void init()
    {
        server = std::make_unique<test::LoopbackServer>();
        app = std::make_unique<test::AppHarness>(test::AppHarness::backendAt(server->origin(), 60000));
        QVERIFY(app->start());
        QVERIFY(app->waitForLocation("/login"));
        QTRY_VERIFY(app->item("forgotPasswordButton"));
        app->click(app->item("forgotPasswordButton"));
        QVERIFY(app->waitForLocation("/forgot-password"));
        QTRY_VERIFY(app->item("sendButton"));
        sent = std::make_shared<test::SentRequests>();
        // Added only after the navigation, so requests made during start-up are not in the list.
        app->container().read(apiClientProvider)->addInterceptor(sent);
    }

    void cleanup()
    {
        app.reset();
        server.reset();
    }

    void sendsTheTrimmedAddressAndShowsItInTheConfirmation()
    {
        server->enqueue(ScriptedReply::json(200, R"({"detail":"Elküldtük."})"));
        app->type("  anna.kovacs@ceg.hu  ");
        // The field keeps the blanks as typed; trimming applies to what is sent and to what the
        // confirmation shows.
        QCOMPARE(emailField()->property("text").toString(), QString("  anna.kovacs@ceg.hu  "));
        app->key(Qt::Key_Return);

        // The confirmation appears only after the reply, so the checks after this one need no
        // waiting.
        QTRY_VERIFY(app->item("addressText"));
        QCOMPARE(app->item("addressText")->property("text").toString(), QString("anna.kovacs@ceg.hu"));
        QCOMPARE(shown("title"), QString::fromUtf8("Nézd meg a postafiókod"));
        QCOMPARE(shown("subtitle"),
                 QString::fromUtf8("Ha létezik fiók ezzel az email címmel, küldtünk egy jelszó-visszaállító linket."));
        QCOMPARE(server->requests().size(), 1);
        QCOMPARE(server->requests().first().path, QByteArray("/auth/forgot-password"));
        // Comparing the whole object also rules out extra keys in the body.
        QCOMPARE(QJsonDocument::fromJson(server->requests().first().body).object(),
                 (QJsonObject{{"email", "anna.kovacs@ceg.hu"}}));

        // Only the way back to sign-in is left.
        QVERIFY(!emailField());
        QVERIFY(!app->item("sendButton"));
        QVERIFY(!app->item("backLink"));
        app->click(app->item("backButton"));
        QVERIFY(app->waitForLocation("/login"));
        // Depth 1 means the sign-in page is not stacked on top of this one.
        QCOMPARE(app->router()->depth(), 1);
    }

    void aRefusalShowsTheBackendMessageAndKeepsTheForm()
    {
        const QString refusal = QString::fromUtf8("Ezt a címet nem fogadjuk el.");
        server->enqueue(ScriptedReply::json(422, QJsonDocument(QJsonObject{{"detail", refusal}}).toJson()));
        emailField()->setProperty("text", "anna@pelda.hu");
        app->click(app->item("sendButton"));

        QTRY_COMPARE(app->notices()->text(), refusal);
        QVERIFY(app->notices()->visible());
        // Polled separately, because the button may become usable a moment after the notice
        // appears.
        QTRY_VERIFY(app->item("sendButton")->isEnabled());
        QCOMPARE(emailField()->property("text").toString(), QString("anna@pelda.hu"));
        QVERIFY(!app->item("addressText"));
        QCOMPARE(shown("title"), QString("Elfelejtett jelszó"));
    }

    void invalidAddressesSendNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << QString::fromUtf8("Add meg az email címed.");
        // Blanks get the same message as an empty field, not the one for a malformed address.
        QTest::newRow("blanks") << "   " << QString::fromUtf8("Add meg az email címed.");
        QTest::newRow("no dot after at") << "anna@pelda" << QString::fromUtf8("Érvénytelen email cím.");
    }

    void invalidAddressesSendNothing()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        emailField()->setProperty("text", text);
        app->click(app->item("sendButton"));
        // Read straight after the click: validation has to finish within the click itself.
        QCOMPARE(emailField()->property("errorText").toString(), message);
        QVERIFY(app->item("sendButton"));
        // The event that must happen: a valid address is sent, after anything the
        // invalid one sent; the one request is that.
        server->enqueue(ScriptedReply::json(422, R"({"detail":"Nem."})"));
        emailField()->setProperty("text", "jel@pelda.hu");
        app->click(app->item("sendButton"));
        QTRY_VERIFY(sent->made("email", "jel@pelda.hu"));
        QCOMPARE(sent->list.size(), 1);
    }

    void tabWalksFromTheFieldDown()
    {
        QVERIFY(emailField()->hasActiveFocus());
        // The third Tab comes back to the field, so the send button and the back link are the only
        // other stops.
        QCOMPARE(app->tabStops(3),
                 (QStringList{QString::fromUtf8("Visszaállító link küldése"),
                              QString::fromUtf8("Vissza a bejelentkezéshez"), "Email"}));
    }

    void theFormsControlsAreStretchedToTheColumn()
    {
        QTRY_VERIFY(app->item("backLink"));
        const qreal column = app->item("emailField")->width();
        // A floor on the width, so that equal widths of zero cannot pass the comparison below.
        QVERIFY(column > 300);
        for (const char *name : {"sendButton", "backLink"})
            QCOMPARE(app->item(name)->width(), column);
    }

    void theBackLinkGoesToSignInAlone()
    {
        // Two pages: sign-in and this one. The link has to bring that down to one.
        QCOMPARE(app->router()->depth(), 2);
        app->click(app->item("backLink"));
        QVERIFY(app->waitForLocation("/login"));
        QCOMPARE(app->router()->depth(), 1);
    }
};

QTEST_MAIN(TstForgotPasswordScreen)
#include "tst_forgot_password_screen.moc"
