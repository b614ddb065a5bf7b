/*
 * Starts the app on a test harness whose store is filled beforehand, and checks what the home
 * screen shows and what signing out does to the store. Where a user is signed in, the test inserts
 * access_token and auth_user, calls start(), waits for location "/" and only then looks up items
 * by name. A loopback server stands in for the backend in the first two tests, so its request list
 * shows whether anything was sent. The last test has no user and creates the page itself, past the
 * routing.
 */
#include "app/core/di/container.h"
#include "app/features/auth/application/auth_controller.h"
#include "tests/support/app_harness.h"
#include "tests/support/log_capture.h"
#include "tests/support/loopback_server.h"

#include <QAccessible>
#include <QPointer>
#include <QQmlComponent>
#include <QTest>

using namespace ostrevin;

namespace {
// "exp" far in the future; the signature is never checked by the program.
const QString kToken = "eyJhbGciOiJIUzI1NiJ9.eyJleHAiOjQxMDI0NDQ4MDB9.c2ln";
} // namespace

class TstHomeScreen : public QObject {
    Q_OBJECT

private slots:
    void aStoredSignInOpensHomeWithoutARequest_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("greeting");
        QTest::newRow("full name") << R"({"id":"7","full_name":"Kovács Anna","email":"anna@pelda.hu","avatarUrl":null})"
                                   << QString::fromUtf8("Szia, Kovács Anna! 👋");
        // An empty full_name must not leave the greeting without a name: the address, here both id
        // and email, takes its place.
        QTest::newRow("empty full name")
            << R"({"id":"anna@pelda.hu","full_name":"","email":"anna@pelda.hu","avatarUrl":null})"
            << QString::fromUtf8("Szia, anna@pelda.hu! 👋");
    }

    void aStoredSignInOpensHomeWithoutARequest()
    {
        QFETCH(QString, record);
        QFETCH(QString, greeting);
        test::LoopbackServer server;
        test::AppHarness app(test::AppHarness::backendAt(server.origin()));
        // Both entries go in before start(), so that the app finds a complete sign-in when it
        // starts and opens "/" instead of "/login".
        app.platform.store.insert("access_token", kToken);
        app.platform.store.insert("auth_user", record);
        QVERIFY(app.start());
        QVERIFY(app.waitForLocation("/"));
        // Reaching the location does not prove that the page's items exist yet. Waiting for the
        // item keeps the next line from calling property() on null.
        QTRY_VERIFY(app.item("greeting"));
        QCOMPARE(app.item("greeting")->property("text").toString(), greeting);
        QVERIFY(server.requests().isEmpty());
    }

    void signOutClearsTheStoreAndTheGuardShowsSignIn_data()
    {
        QTest::addColumn<int>("key");
        // Key_Return is the main Enter key; Key_Enter is the one on the keypad. The stray presses
        // in the test use both.
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }

    void signOutClearsTheStoreAndTheGuardShowsSignIn()
    {
        QFETCH(int, key);
        test::LoopbackServer server;
        test::AppHarness app(test::AppHarness::backendAt(server.origin()));
        app.platform.store.insert("access_token", kToken);
        app.platform.store.insert("auth_user", R"({"id":"a","full_name":"","email":"a@b.hu","avatarUrl":null})");
        // A value that does not belong to the sign-in. It must outlast the sign-out, which shows
        // that only certain keys are deleted and the store is not emptied.
        app.platform.store.insert("device_id", "0123456789abcdef0123456789abcdef");
        QVERIFY(app.start());
        QVERIFY(app.waitForLocation("/"));
        QTRY_VERIFY(app.item("logoutButton"));
        // Signing out leaves the page, which may destroy the button. A QPointer turns null then,
        // so the later check of logout fails cleanly instead of reading a deleted item.
        const QPointer<QQuickItem> logout = app.item("logoutButton");
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(logout);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), QString("Kijelentkezés"));
        // The page holds the focus on arrival: a stray Enter or Space signs nobody out.
        QTRY_VERIFY(app.item("homeScreen") && app.item("homeScreen")->hasActiveFocus());
        QVERIFY(!logout->hasActiveFocus());
        // The position in the call log before any key is pressed. mid(before) later skips what
        // start-up recorded: with 4 calls logged so far, counting begins at index 4.
        const qsizetype before = app.platform.storeCalls.size();
        app.key(Qt::Key_Return);
        app.key(Qt::Key_Enter);
        app.key(Qt::Key_Space);
        // Tab reaches the button; the keyboard alone signs out. That sign-out is the
        // event that must happen: its delete is the only one since the stray keys.
        app.key(Qt::Key_Tab);
        QTRY_VERIFY(logout && logout->hasActiveFocus());
        app.key(Qt::Key(key));
        QVERIFY(app.waitForLocation("/login"));
        QCOMPARE(app.platform.storeCalls.mid(before).count("delete access_token"), 1);
        QVERIFY(!app.platform.store.contains("access_token"));
        QVERIFY(!app.platform.store.contains("auth_user"));
        QCOMPARE(app.platform.store.value("device_id"), QString("0123456789abcdef0123456789abcdef"));
        QVERIFY(server.requests().isEmpty()); // the backend is not told
    }

    void aFailedSignOutKeepsTheScreen()
    {
        test::AppHarness app;
        app.platform.store.insert("access_token", kToken);
        app.platform.store.insert("auth_user", R"({"id":"a","full_name":"Anna","email":"a@b.hu","avatarUrl":null})");
        QVERIFY(app.start());
        QVERIFY(app.waitForLocation("/"));
        QTRY_VERIFY(app.item("greeting"));
        // Set only after the home screen is up, so start-up runs on a working store and only the
        // sign-out meets the refusal.
        app.platform.failDeleteKeys.insert("access_token");
        // Created before the click, so that it is already capturing when the failure is logged.
        test::LogCapture log;
        app.click(app.item("logoutButton"));
        // The delete was tried and refused, and the failure went where unhandled ones go.
        QTRY_VERIFY(app.platform.storeCalls.contains("delete access_token"));
        QTRY_VERIFY(log.text().contains("ostrevin.unhandled: "));
        // Checked after the failure has been logged, when the sign-out has run its course. Before
        // that, an unchanged location would prove nothing.
        QCOMPARE(app.location(), QString("/"));
        QCOMPARE(app.item("greeting")->property("text").toString(), QString::fromUtf8("Szia, Anna! 👋"));
        QCOMPARE(app.platform.store.value("access_token"), kToken);
    }

    void aStateWithoutAUserIsGreetedGenerically()
    {
        test::AppHarness app; // empty store: the state ends signed out, without a user
        QVERIFY(app.start());
        QVERIFY(app.waitForLocation("/login"));
        // The page is created straight from the app's engine, because navigation ends at "/login"
        // without a user and would not show it. The engine belongs to app, which is declared first
        // and so is destroyed after the component and the page.
        QQmlComponent component(app.engine(), QUrl("qrc:/Ostrevin/HomeScreen.qml"));
        std::unique_ptr<QObject> home(component.create());
        QVERIFY2(home, qPrintable(component.errorString()));
        QQuickItem *greeting = home->findChild<QQuickItem *>("greeting");
        QVERIFY(greeting);
        // With neither a name nor an address to show, the greeting uses the Hungarian word for
        // "user".
        QCOMPARE(greeting->property("text").toString(), QString::fromUtf8("Szia, felhasználó! 👋"));
    }
};

QTEST_MAIN(TstHomeScreen)
#include "tst_home_screen.moc"
