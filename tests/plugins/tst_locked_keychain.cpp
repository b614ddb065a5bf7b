// A locked keychain through the real gnome-keyring: libsecret answers "no value" for a
// locked item, and nothing may take that for "nothing stored". Runs in a keyring
// session of its own (it locks the login collection, and stops the keyring's process for
// a while), with no prompter that could unlock it. Whatever a sign-in or a sign-out
// meets half-way, the screen and the keychain end up agreeing.
#include "app/core/device/device_info_service.h"
#include "app/core/notices/notice_host.h"
#include "app/features/auth/application/auth_controller.h"
#include "tests/plugins/real_keychain.h"
#include "tests/plugins/secret_service_control.h"
#include "tests/support/loopback_server.h"
#include "tests/support/private_keyring.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>

#include <csignal>

using namespace ostrevin;
using test::Keychain;
using test::Spy;

namespace {
// Both names below are shared by every test here, so a change to one value changes what is stored
// and what is expected together.
const QString kPassword = "ostrevin-test"; // scripts/with-test-keyring.sh unlocks with it
const QString kDeviceId = "0123456789abcdef0123456789abcdef";
const QString kToken = "eyJhbGciOiJIUzI1NiJ9.eyJleHAiOjQxMDI0NDQ4MDB9.c2ln"; // expires in 2100
const QString kRecord = R"({"id":"u-7","full_name":"Kiss Anna","email":"anna@example.hu","avatarUrl":null})";

const QMap<QString, QString> kStored{{"device_id", kDeviceId}, {"access_token", kToken}, {"auth_user", kRecord}};
const QString kLocked = "A kulcstartó zárolva van. Oldd fel, majd próbáld újra.";
const QString kNoAnswer = "A kulcstartó még nem válaszolt: valószínűleg nyitva van egy feloldó ablak, esetleg az "
                          "alkalmazás ablaka mögött. Válaszolj rá, majd próbáld újra.";
const QMap<QString, QString> kOnlyDeviceId{{"device_id", kDeviceId}};

} // namespace

class TstLockedKeychain : public QObject {
    Q_OBJECT

    Keychain keychain;

    pid_t stoppedKeyring = 0;

    // The keyring's process stops answering (as a keychain busy elsewhere) until resumed.
    void stopKeyring()
    {
        const auto pid = QDBusConnection::sessionBus().interface()->servicePid("org.freedesktop.secrets");
        QVERIFY(pid.isValid() && pid.value() > 0);
        stoppedKeyring = pid_t(pid.value());
        QCOMPARE(::kill(stoppedKeyring, SIGSTOP), 0);
    }
    void resumeKeyring()
    {
        if (stoppedKeyring > 0)
            ::kill(stoppedKeyring, SIGCONT);
        stoppedKeyring = 0;
    }

    // The keychain locks just before `call` reaches it, once; `locked` says it did.
    static void lockJustBefore(Spy &spy, const QString &call, bool &locked)
    {
        spy.before = [call, &locked](const QString &made) {
            if (made == call && !locked)
                locked = test::lockLoginCollection().isEmpty();
        };
    }

    // Unlocked again, whatever else is left, no token is stored that a start could take
    // for a sign-in.
    void noTokenIsStored()
    {
        QVERIFY(test::unlockLoginCollection(kPassword).isEmpty());
        QVERIFY(!keychain.entries().contains("access_token"));
    }

    static void signInAs(test::AppHarness &app)
    {
        app.item("emailField")->setProperty("text", "anna@example.hu");
        app.item("passwordField")->setProperty("text", "titkos-jelszo");
        app.click(app.item("loginButton"));
    }

    // A start after the one under test: nobody is signed in, and the restore leaves only
    // the device identifier stored.
    void nextStartIsSignedOut()
    {
        test::AppHarness next;
        Spy spy(next, keychain);
        QVERIFY(next.start());
        QVERIFY(next.waitForLocation("/login"));
        QCOMPARE(keychain.entries(), kOnlyDeviceId);
    }

    // Brings the store to kStored from whatever state the last test left. The unlock comes first
    // because a write to a locked collection fails.
    void storeSignIn()
    {
        QVERIFY(test::unlockLoginCollection(kPassword).isEmpty());
        for (auto it = kStored.begin(); it != kStored.end(); ++it)
            QVERIFY(!keychain.call("write", it.key(), it.value()).isError());
    }

private slots:
    // A failure here makes Qt Test skip all the test functions, so nothing gets locked or written
    // outside a private keyring.
    void initTestCase()
    {
        // It locks the login keyring: never the user's own.
        QVERIFY2(test::onPrivateKeyring(), test::kPrivateKeyringNeeded);
    }

    void cleanup()
    {
        resumeKeyring();
        QVERIFY(test::unlockLoginCollection(kPassword).isEmpty());
    }

    // method on the locked collection -> the failure code (empty: none) and the value
    void theLockedCollectionIsNeverEmpty_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("code");
        // The four rows form two pairs: a stored key must report the lock, while a key never
        // stored gives a plain success without a value. Both look like "no value" from libsecret,
        // so telling them apart is the point of the table.
        QTest::newRow("read of a stored key") << "read"
                                              << "device_id"
                                              << "locked";
        QTest::newRow("delete of a stored key") << "delete"
                                                << "access_token"
                                                << "locked";
        QTest::newRow("read of a key never stored") << "read"
                                                    << "never_stored"
                                                    << "";
        QTest::newRow("delete of a key never stored") << "delete"
                                                      << "never_stored"
                                                      << "";
    }

    void theLockedCollectionIsNeverEmpty()
    {
        QFETCH(QString, method);
        QFETCH(QString, key);
        QFETCH(QString, code);
        storeSignIn();
        QVERIFY(test::lockLoginCollection().isEmpty());
        const MethodResult result = keychain.call(method, key);
        // A result without an error code becomes the empty text here. Reading "never_stored"
        // therefore compares "" with "", and reading "device_id" compares "locked" with "locked".
        QCOMPARE(result.errorCode.value_or(QString()), code);
        // Holds for all four rows: a locked read hands out nothing, and a missing key has nothing
        // to hand out.
        QVERIFY(!result.value.isValid());
        // The failure text may end up on screen or in a log, so neither stored secret may be
        // quoted in it.
        if (result.isError())
            QVERIFY2(!result.errorMessage.contains(kDeviceId) && !result.errorMessage.contains(kToken),
                     qPrintable(result.errorMessage));
        // Unlocked before the comparison, since a stored value cannot be read while the collection
        // is locked.
        QVERIFY(test::unlockLoginCollection(kPassword).isEmpty());
        QCOMPARE(keychain.entries(), kStored);
    }

    void aWriteToTheLockedCollectionFailsAndChangesNothing()
    {
        storeSignIn();
        QVERIFY(test::lockLoginCollection().isEmpty());
        // The new id differs from kDeviceId, so a write that slipped through would show up in the
        // comparison below.
        QVERIFY(keychain.call("write", "device_id", "ffffffffffffffffffffffffffffffff").isError());
        QVERIFY(test::unlockLoginCollection(kPassword).isEmpty());
        QCOMPARE(keychain.entries(), kStored);
    }

    void startUpOnALockedKeychainWritesNothingAndRetryRestoresTheSameSignIn()
    {
        storeSignIn();
        QVERIFY(test::lockLoginCollection().isEmpty());
        test::AppHarness app;
        // Attached before the start, so that the very first keychain call is recorded.
        Spy spy(app, keychain);
        QVERIFY(app.start());
        QTRY_VERIFY(app.item("retryButton")); // the start-up error page
        // Exactly one call: start-up stops at the device id, neither going on to the token nor
        // writing a fresh id.
        QCOMPARE(spy.calls, QStringList{"read device_id"});

        QVERIFY(test::unlockLoginCollection(kPassword).isEmpty());
        app.click(app.item("retryButton"));
        QVERIFY(app.waitForLocation("/"));
        // The header carries the stored id, which shows that the retry read it and did not
        // generate another.
        QCOMPARE(headerValue(app.container().read(deviceHeadersProvider), u"X-Device-Id"), kDeviceId);
        QCOMPARE(app.container().read(authControllerProvider)->user->displayName(), QString("Kiss Anna"));
        // The spy has watched both the failed start and the retry, so this covers the two
        // together.
        QCOMPARE(spy.changes(), QStringList());
        QCOMPARE(keychain.entries(), kStored);
    }

    // Covers the failed attempt and the second one on the same form, to show that the failure
    // leaves the page usable.
    void signInOnALockedKeychainSaysSoAndSendsNothing()
    {
        QVERIFY(test::unlockLoginCollection(kPassword).isEmpty());
        QVERIFY(!keychain.call("write", "device_id", kDeviceId).isError());
        // Clears what an earlier test may have stored. Deleting a key that is not there is a
        // success too, so the order of the tests does not matter.
        for (const QString key : {"access_token", "auth_user"}) // signed out
            QVERIFY(!keychain.call("delete", key).isError());
        test::LoopbackServer server;
        test::AppHarness app(test::AppHarness::backendAt(server.origin()));
        Spy spy(app, keychain);
        QVERIFY(app.start());
        QVERIFY(app.waitForLocation("/login"));
        QTRY_VERIFY(app.item("emailField"));

        // A baseline: only changes made after the lock count against the sign-in.
        const QStringList changesBefore = spy.changes(); // the restore's clearing
        QVERIFY(test::lockLoginCollection().isEmpty());
        app.item("emailField")->setProperty("text", "anna@example.hu");
        app.item("passwordField")->setProperty("text", "titkos-jelszo");
        QQuickItem *button = app.item("loginButton");
        app.click(button);
        QTRY_COMPARE(app.notices()->text(), "A bejelentkezés nem sikerült. " + kLocked);
        // The button has to be out of its loading state and enabled again, or the second click
        // below would do nothing.
        QTRY_VERIFY(!button->property("loading").toBool() && button->isEnabled());
        QVERIFY(server.requests().isEmpty()); // no device id, no request
        QCOMPARE(app.item("emailField")->property("text").toString(), QString("anna@example.hu"));
        QCOMPARE(spy.changes(), changesBefore);

        // Unlocked, the same form signs in.
        QVERIFY(test::unlockLoginCollection(kPassword).isEmpty());
        // Queued only after the check that no request was sent, so the single request counted
        // below belongs to the second click.
        server.enqueue(test::ScriptedReply::json(200, "{\"access_token\":\"" + kToken.toUtf8() + "\"}"));
        app.click(button);
        QVERIFY(app.waitForLocation("/"));
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(keychain.entries().value("access_token"), kToken);
    }

    void signOutOnALockedKeychainSaysSoAndKeepsTheSignIn()
    {
        storeSignIn();
        test::AppHarness app;
        Spy spy(app, keychain);
        QVERIFY(app.start());
        QVERIFY(app.waitForLocation("/"));
        QTRY_VERIFY(app.item("logoutButton"));

        QVERIFY(test::lockLoginCollection().isEmpty());
        // Signing out has to delete stored entries, which the locked collection refuses.
        app.click(app.item("logoutButton"));
        QTRY_COMPARE(app.notices()->text(),
                     "A kijelentkezés nem sikerült, továbbra is be vagy jelentkezve. " + kLocked);
        // The screen and the keychain agree: still signed in, everything kept.
        QCOMPARE(app.location(), QString("/"));
        QCOMPARE(app.container().read(authControllerProvider)->status, AuthStatus::authenticated);
        QVERIFY(test::unlockLoginCollection(kPassword).isEmpty());
        QCOMPARE(keychain.entries(), kStored);

        // Unlocked, the button signs out.
        app.click(app.item("logoutButton"));
        QVERIFY(app.waitForLocation("/login"));
        // Signing out removes the token and the user record but keeps the device id, which belongs
        // to the installation and not to the sign-in.
        QCOMPARE(keychain.entries(), (QMap<QString, QString>{{"device_id", kDeviceId}}));
    }

    // the store call just before which the keychain locks
    void aSignInThatCannotBeStoredLeavesNoSignIn_data()
    {
        QTest::addColumn<QString>("lockedAt");
        QTest::newRow("the record's write") << "write auth_user";
        QTest::newRow("the token's write") << "write access_token";
    }

    void aSignInThatCannotBeStoredLeavesNoSignIn()
    {
        QFETCH(QString, lockedAt);
        QVERIFY(test::unlockLoginCollection(kPassword).isEmpty());
        QVERIFY(!keychain.call("write", "device_id", kDeviceId).isError());
        for (const QString key : {"access_token", "auth_user"}) // signed out
            QVERIFY(!keychain.call("delete", key).isError());
        {
            test::LoopbackServer server;
            server.enqueue(test::ScriptedReply::json(200, "{\"access_token\":\"" + kToken.toUtf8() + "\"}"));
            test::AppHarness app(test::AppHarness::backendAt(server.origin()));
            Spy spy(app, keychain);
            QVERIFY(app.start());
            QVERIFY(app.waitForLocation("/login"));
            QTRY_VERIFY(app.item("emailField"));
            bool locked = false;
            lockJustBefore(spy, lockedAt, locked);
            signInAs(app);
            QTRY_VERIFY(app.notices()->text().startsWith("A bejelentkezés nem sikerült. "));
            QVERIFY(locked);
            QCOMPARE(server.requests().size(), 1);
            QCOMPARE(app.location(), QString("/login"));
            QCOMPARE(app.container().read(authControllerProvider)->status, AuthStatus::unauthenticated);
            noTokenIsStored(); // the form said the sign-in failed
        }
        nextStartIsSignedOut();
    }

    // The token's delete succeeds and the record's fails: without the token nobody is
    // signed in, so the screen says so too.
    void aSignOutWhoseRecordStaysSignsOut()
    {
        storeSignIn();
        {
            test::AppHarness app;
            Spy spy(app, keychain);
            QVERIFY(app.start());
            QVERIFY(app.waitForLocation("/"));
            QTRY_VERIFY(app.item("logoutButton"));
            bool locked = false;
            lockJustBefore(spy, "delete auth_user", locked);
            app.click(app.item("logoutButton"));
            QVERIFY(app.waitForLocation("/login"));
            QVERIFY(locked);
            QCOMPARE(app.container().read(authControllerProvider)->status, AuthStatus::unauthenticated);
            noTokenIsStored();
        }
        nextStartIsSignedOut();
    }

    // The token's delete gets no answer within the time-out (the keyring's process is
    // stopped) and lands once it resumes: the home screen does not claim a sign-in that
    // is gone, and follows the sign-out when it lands.
    void aSignOutThatLandsAfterItsTimeOutEndsSignedOut()
    {
        storeSignIn();
        Keychain slow(std::chrono::seconds(3));
        test::AppHarness app;
        Spy spy(app, slow);
        QVERIFY(app.start());
        QVERIFY(app.waitForLocation("/"));
        QTRY_VERIFY(app.item("logoutButton"));
        bool stopped = false;
        spy.before = [&](const QString &call) {
            if (call == "delete access_token" && !stopped) {
                stopped = true;
                stopKeyring();
            }
        };
        app.click(app.item("logoutButton"));
        QTRY_COMPARE_WITH_TIMEOUT(app.notices()->text(), "A kijelentkezés még nem fejeződött be. " + kNoAnswer, 30000);
        QCOMPARE(app.location(), QString("/"));

        resumeKeyring();
        QVERIFY(app.waitForLocation("/login", 60000));
        QCOMPARE(keychain.entries(), kOnlyDeviceId);
    }

    void aRestoreMeetingALockedKeychainEndsSignedOutWithTheStoreUntouched()
    {
        storeSignIn();
        test::AppHarness app;
        Spy spy(app, keychain);
        // The screen locks just as the restore reads the token.
        spy.before = [](const QString &call) {
            // Locking at this call and no sooner lets the earlier read of the device id succeed.
            // Otherwise start-up would end on its error page and never reach the restore.
            if (call == "read access_token")
                QVERIFY(test::lockLoginCollection().isEmpty());
        };
        QVERIFY(app.start());
        QVERIFY(app.waitForLocation("/login"));
        // Proves that the hook had its chance to lock; without it the test could pass on a
        // keychain that stayed open.
        QVERIFY(spy.calls.contains("read access_token"));
        // Ending signed out must not clear the store here: the token could not be read, which does
        // not mean that it is bad.
        QCOMPARE(spy.changes(), QStringList());
        QVERIFY(test::unlockLoginCollection(kPassword).isEmpty());
        QCOMPARE(keychain.entries(), kStored);
    }
};

// The harness opens a window, so this needs the GUI application that QTEST_MAIN creates.
QTEST_MAIN(TstLockedKeychain)
#include "tst_locked_keychain.moc"
