// The keychain's real unlock prompt: gnome-keyring shows gcr-prompter's "Unlock Login
// Keyring" window on an Xvfb display (tests/support/with_prompting_keyring.sh), and the
// test answers it with xdotool as a user would. Start-up waits for the answer; a prompt
// answered after the keychain's time-out does not lock the program out, and "Újra" then
// goes on with what is stored, generating and clearing nothing.
#include "app/core/device/device_info_service.h"
#include "app/core/notices/notice_host.h"
#include "tests/plugins/real_keychain.h"
#include "tests/plugins/secret_service_control.h"
#include "tests/support/loopback_server.h"

#include <QProcess>
#include <QTest>

using namespace ostrevin;
using namespace std::chrono_literals;
using test::Keychain;
using test::Spy;

namespace {
const QString kPassword = "ostrevin-test"; // with_prompting_keyring.sh unlocks with it
const QString kDeviceId = "0123456789abcdef0123456789abcdef";
const QString kToken = "eyJhbGciOiJIUzI1NiJ9.eyJleHAiOjQxMDI0NDQ4MDB9.c2ln"; // expires in 2100
const QString kWaitingText = "A kulcstartó még nem válaszolt: valószínűleg nyitva van egy feloldó ablak, esetleg az "
                             "alkalmazás ablaka mögött. Válaszolj rá, majd próbáld újra.";

// Blocking process calls: test code only.
QString xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start("xdotool", arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString promptWindow() { return xdotool({"search", "--name", "Unlock"}).section('\n', 0, 0); }

// Types the password into the open prompt and confirms it; true once the prompt is gone.
bool answerPrompt()
{
    if (!QTest::qWaitFor([] { return !promptWindow().isEmpty(); }, 60000))
        return false;
    const QString window = promptWindow();
    xdotool({"windowfocus", "--sync", window});
    xdotool({"type", "--delay", "20", kPassword});
    xdotool({"key", "Return"});
    return QTest::qWaitFor([] { return promptWindow().isEmpty(); }, 60000);
}

QString failureText(test::AppHarness &app)
{
    QQuickItem *text = app.item("startupFailureText");
    return text ? text->property("text").toString() : QString();
}
} // namespace

class TstUnlockPrompt : public QObject {
    Q_OBJECT

    static void storeDeviceIdAndLock(Keychain &keychain)
    {
        QVERIFY(!keychain.call("write", "device_id", kDeviceId).isError());
        QVERIFY(test::lockLoginCollection().isEmpty());
    }

private slots:
    void initTestCase()
    {
        if (!qEnvironmentVariableIsSet("OSTREVIN_PROMPTING_KEYRING"))
            QSKIP("needs the keyring with its prompter: run through tests/support/with_prompting_keyring.sh");
    }

    void cleanup() { QVERIFY(test::unlockLoginCollection(kPassword).isEmpty()); }

    void startUpWaitsForThePromptAndGoesOn()
    {
        Keychain keychain;
        storeDeviceIdAndLock(keychain);
        test::AppHarness app;
        Spy spy(app, keychain);
        QVERIFY(app.begin());
        // While the prompt waits, the window says what it waits for.
        QTRY_VERIFY_WITH_TIMEOUT(app.item("keychainWaitText"), 30000);
        QVERIFY(app.item("brandBolt"));
        // gnome-keyring opens its prompt in a process of its own, on its own time.
        QTRY_VERIFY_WITH_TIMEOUT(!promptWindow().isEmpty(), 60000);

        QVERIFY(answerPrompt());
        QVERIFY(app.waitForLocation("/login", 60000));
        QVERIFY(!app.item("keychainWaitText"));
        QCOMPARE(headerValue(app.container().read(deviceHeadersProvider), u"X-Device-Id"), kDeviceId);
        QVERIFY(!spy.calls.contains("write device_id"));
    }

    void aPromptAnsweredAfterTheTimeOutLetsRetryGoOn()
    {
        Keychain keychain(3s);
        storeDeviceIdAndLock(keychain);
        test::AppHarness app;
        Spy spy(app, keychain);
        QVERIFY(app.begin());
        QTRY_VERIFY_WITH_TIMEOUT(app.item("retryButton"), 60000);
        QCOMPARE(failureText(app), kWaitingText);

        // Still unanswered: a retry is refused at once, without a second prompt.
        const int readsBefore = spy.calls.size();
        app.click(app.item("retryButton"));
        QTRY_VERIFY_WITH_TIMEOUT(spy.calls.size() > readsBefore && app.item("retryButton"), 30000);
        QCOMPARE(failureText(app), kWaitingText);
        QCOMPARE(xdotool({"search", "--name", "Unlock"}).split('\n', Qt::SkipEmptyParts).size(), 1);

        QVERIFY(answerPrompt());
        // The late answer reaches the plug-in after the window closes; until then the
        // keychain still refuses.
        QTRY_VERIFY_WITH_TIMEOUT(keychain.call("read", "never_stored").errorCode != std::optional<QString>("waiting"),
                                 60000);
        app.click(app.item("retryButton"));
        QVERIFY(app.waitForLocation("/login", 60000));
        QCOMPARE(headerValue(app.container().read(deviceHeadersProvider), u"X-Device-Id"), kDeviceId);
        QVERIFY(!spy.calls.contains("write device_id"));
        QCOMPARE(keychain.call("read", "device_id").value.toString(), kDeviceId);
    }

    void aSignInWaitingForThePromptSaysSoAndGoesOnOnceAnswered()
    {
        Keychain keychain;
        QVERIFY(!keychain.call("write", "device_id", kDeviceId).isError());
        test::LoopbackServer server;
        server.enqueue(test::ScriptedReply::json(200, "{\"access_token\":\"" + kToken.toUtf8() + "\"}"));
        test::AppHarness app(test::AppHarness::backendAt(server.origin()));
        Spy spy(app, keychain);
        QVERIFY(app.start());
        QVERIFY(app.waitForLocation("/login"));
        QTRY_VERIFY(app.item("emailField"));

        // The sign-in reads the device id again, which raises the unlock prompt.
        QVERIFY(test::lockLoginCollection().isEmpty());
        app.item("emailField")->setProperty("text", "anna@example.hu");
        app.item("passwordField")->setProperty("text", "titkos-jelszo");
        app.click(app.item("loginButton"));
        QTRY_COMPARE_WITH_TIMEOUT(app.notices()->text(),
                                  QString("Várakozás a kulcstartóra. Ha megnyílt egy feloldó ablak (talán ez mögött az "
                                          "ablak mögött), oldd fel benne a kulcstartót."),
                                  30000);
        QVERIFY(server.requests().isEmpty());

        QVERIFY(answerPrompt());
        QVERIFY(app.waitForLocation("/", 60000));
        QCOMPARE(server.requests().size(), 1);
    }
};

QTEST_MAIN(TstUnlockPrompt)
#include "tst_unlock_prompt.moc"
