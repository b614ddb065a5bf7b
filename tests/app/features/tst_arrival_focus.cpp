/*
 * Checks which control has the keyboard focus when a screen appears. Each row says whether a
 * sign-in is stored, which location to open, whether to send the reset form first, and the
 * objectName expected around the focus. The app is started, led to that location and, if asked,
 * through the form; the final comparison waits, as the focus may settle later than the screen.
 */
#include "app/core/router/app_router.h"
#include "tests/support/app_harness.h"
#include "tests/support/loopback_server.h"

#include <QTest>

using namespace ostrevin;
using test::ScriptedReply;

namespace {
// "exp" far in the future; the signature is never checked by the program.
const QString kToken = "eyJhbGciOiJIUzI1NiJ9.eyJleHAiOjQxMDI0NDQ4MDB9.c2ln";

// The nearest named item around the keyboard focus: the control the user is on.
QString focusedControl(QQuickWindow *window)
{
    // The focus can lie on an unnamed inner item, so the walk climbs through the parents to the
    // first one with a name.
    for (QQuickItem *item = window->activeFocusItem(); item; item = item->parentItem()) {
        if (!item->objectName().isEmpty())
            return item->objectName();
    }
    // Reached when nothing has the focus or no ancestor is named; an empty string matches none of
    // the rows.
    return {};
}
} // namespace

// Where the keyboard focus is when each screen (and the reset confirmation) appears.
class TstArrivalFocus : public QObject {
    Q_OBJECT

private slots:
    void eachScreenArrivesWithTheFocusWhereTheUserStarts_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("sendReset");
        QTest::addColumn<QString>("focused");
        QTest::newRow("sign-in") << false << "/login" << false << "emailField";
        QTest::newRow("registration") << false << "/register" << false << "fullNameField";
        QTest::newRow("reset form") << false << "/forgot-password" << false << "emailField";
        QTest::newRow("reset confirmation") << false << "/forgot-password" << true << "backButton";
        // %40 is the encoded @. The same text goes to go() and to waitForLocation().
        QTest::newRow("verification") << false << "/verify-email?email=anna%40pelda.hu" << false << "continueButton";
        QTest::newRow("home") << true << "/" << false << "homeScreen";
    }

    void eachScreenArrivesWithTheFocusWhereTheUserStarts()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, location);
        QFETCH(bool, sendReset);
        QFETCH(QString, focused);
        test::LoopbackServer server;
        test::AppHarness app(test::AppHarness::backendAt(server.origin()));
        if (signedIn) {
            app.platform.store.insert("access_token", kToken);
            app.platform.store.insert(
                "auth_user", R"({"id":"7","full_name":"Kovács Anna","email":"anna@pelda.hu","avatarUrl":null})");
        }
        QVERIFY(app.start());
        QVERIFY(app.waitForLocation(signedIn ? "/" : "/login"));
        // A signed-out start already ends on /login and a signed-in one on /, so only the
        // remaining rows navigate.
        if (!signedIn && location != "/login") {
            app.router()->go(location);
            QVERIFY(app.waitForLocation(location));
        }
        if (sendReset) {
            QTRY_VERIFY(app.item("emailField"));
            app.item("emailField")->setProperty("text", "anna@pelda.hu");
            app.click(app.item("sendButton"));
            // The row's location does not change for the confirmation, so the wait is for its
            // button.
            QTRY_VERIFY(app.item("backButton"));
        }
        QTRY_COMPARE(focusedControl(app.window()), focused);
    }
};

QTEST_MAIN(TstArrivalFocus)
#include "tst_arrival_focus.moc"
