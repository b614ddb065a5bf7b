// What the user sees and what the store keeps when the keychain or the backend
// misbehaves. Each case states its outcome; none may lose a stored entry that should
// stay, crash, or leave the form stuck.
#include "app/core/notices/notice_host.h"
#include "tests/support/app_harness.h"
#include "tests/support/log_capture.h"
#include "tests/support/loopback_server.h"

#include <QAccessible>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTest>

using namespace ostrevin;
using test::ScriptedReply;

namespace {
const QString kToken = "eyJhbGciOiJIUzI1NiJ9.eyJleHAiOjQxMDI0NDQ4MDB9.c2ln";
const QString kDeviceId = "0123456789abcdef0123456789abcdef";

// Sends the engine to a root page that does not exist, as a broken build would.
struct MissingRootPage : QQmlAbstractUrlInterceptor {
    QUrl intercept(const QUrl &url, DataType) override
    {
        return url == QUrl("qrc:/Ostrevin/PelmarkApp.qml") ? QUrl("qrc:/Ostrevin/NoSuchRoot.qml") : url;
    }
};

// The waiting line's object, shown or not: present as long as the wait page is.
QObject *waitingLineAnywhere(test::AppHarness &app)
{
    for (QQuickItem *child : app.window()->contentItem()->childItems())
        if (QObject *line = child->findChild<QObject *>("keychainWaitText"))
            return line;
    return nullptr;
}
} // namespace

class TstFaultTolerance : public QObject {
    Q_OBJECT

    static void signIn(test::AppHarness &app)
    {
        app.item("emailField")->setProperty("text", "anna@pelda.hu");
        app.item("passwordField")->setProperty("text", "titkos-jelszo");
        app.click(app.item("loginButton"));
    }

    // Waits until the sign-in that signIn started has ended. The button is busy from
    // within the click on (busy is set before the request goes out), so idle afterwards
    // means the request ran its course. The wait is long: a hostile answer takes a while
    // to refuse under a sanitizer on a busy machine.
    static bool settledIdle(test::AppHarness &app)
    {
        QQuickItem *button = app.item("loginButton");
        if (!button || !button->property("loading").toBool())
            return false; // the click started nothing
        return QTest::qWaitFor([&] { return !button->property("loading").toBool(); }, 30000);
    }

private slots:
    void aMissingKeychainShowsTheStartupPageAndRetryRecovers()
    {
        test::AppHarness app;
        app.platform.failReadKeys.insert("device_id");
        QVERIFY(app.start());
        QTRY_VERIFY(app.item("retryButton"));
        QVERIFY(app.platform.store.isEmpty());

        app.platform.failReadKeys.clear(); // the keychain is back
        app.click(app.item("retryButton"));
        QVERIFY(app.waitForLocation("/login"));
        QCOMPARE(app.platform.store.value("device_id").size(), 32);
    }

    // What the keychain answered at start-up -> the start-up page's sentence.
    void theStartupPageNamesTheCause_data()
    {
        QTest::addColumn<QString>("code");     // the secure store's failure code; empty: none
        QTest::addColumn<QString>("storedId"); // what "device_id" holds
        QTest::addColumn<QString>("sentence");
        const QString noKeychain = "Nem fut biztonságos tároló (kulcstartó) szolgáltatás, például a GNOME "
                                   "Kulcstartó vagy a KWallet. Indítsd el, majd próbáld újra.";
        const QString locked = "A kulcstartó zárolva van. Oldd fel, majd próbáld újra.";
        const QString waiting = "A kulcstartó még nem válaszolt: valószínűleg nyitva van egy feloldó ablak, esetleg "
                                "az alkalmazás ablaka mögött. Válaszolj rá, majd próbáld újra.";
        const QString damaged = "A kulcstartóban tárolt eszközazonosító sérült, ezért nem használható. Az alkalmazás "
                                "nem módosította: az „Ostrevin” szolgáltatás „device_id” bejegyzése érintetlen. Ha "
                                "törlöd, az alkalmazás újat készít; utána próbáld újra.";
        const QString other = "A biztonságos tároló (kulcstartó) nem érhető el. Ellenőrizd, hogy fut-e és fel van-e "
                              "oldva, majd próbáld újra.";
        QTest::newRow("no keychain service") << "no_backend"
                                             << "" << noKeychain;
        QTest::newRow("locked") << "locked"
                                << "" << locked;
        QTest::newRow("unlock refused") << "access_denied"
                                        << "" << locked;
        QTest::newRow("timed out") << "timeout"
                                   << "" << waiting;
        QTest::newRow("an earlier call outstanding") << "waiting"
                                                     << "" << waiting;
        QTest::newRow("damaged entry") << ""
                                       << "0123\r\nX-Evil: 1" << damaged;
        QTest::newRow("anything else") << "other"
                                       << "" << other;
    }

    void theStartupPageNamesTheCause()
    {
        QFETCH(QString, code);
        QFETCH(QString, storedId);
        QFETCH(QString, sentence);
        test::AppHarness app;
        if (!code.isEmpty()) {
            app.platform.failReadKeys.insert("device_id");
            app.platform.failureCode = code;
        } else {
            app.platform.store.insert("device_id", storedId);
        }
        const test::LogCapture log;
        QVERIFY(app.start());
        QTRY_VERIFY(app.item("retryButton"));
        QCOMPARE(app.item("startupFailureText")->property("text").toString(), sentence);
        // One line for the log, in its own category, never with the stored value.
        const QStringList startup = QString::fromUtf8(log.text())
                                        .split('\n')
                                        .filter(QRegularExpression("^ostrevin\\.startup: start-up failed: "));
        QCOMPARE(startup.size(), 1);
        if (!storedId.isEmpty())
            QVERIFY2(!startup.constFirst().contains("X-Evil"), qPrintable(startup.constFirst()));
        // Said as it is shown: the screen reader reads the same sentence.
        QAccessibleInterface *text = QAccessible::queryAccessibleInterface(app.item("startupFailureText"));
        QVERIFY(text);
        QCOMPARE(text->text(QAccessible::Name), sentence);
        QCOMPARE(app.platform.writes, 0);
    }

    void aRootPageThatCannotBeBuiltShowsTheStartupPage()
    {
        test::AppHarness app;
        MissingRootPage missing;
        app.engine()->addUrlInterceptor(&missing);
        const test::LogCapture log;
        QVERIFY(app.start());
        QTRY_VERIFY(app.item("retryButton"));
        QCOMPARE(app.item("startupFailureText")->property("text").toString(),
                 QString("Az alkalmazás egy hibája miatt nem sikerült megjeleníteni a kezdőoldalt. Próbáld újra; ha "
                         "most sem sikerül, telepítsd újra az alkalmazást."));
        QVERIFY2(log.text().contains("ostrevin.qml: "), log.text().constData());

        // Mended (the engine forgets the failed page), "Újra" starts the program.
        app.engine()->removeUrlInterceptor(&missing);
        app.engine()->clearComponentCache();
        app.click(app.item("retryButton"));
        QVERIFY(app.waitForLocation("/login"));
    }

    void whileTheKeychainWaitsTheWindowSaysSo()
    {
        test::AppHarness app;
        app.platform.store.insert("device_id", kDeviceId);
        app.platform.holdReadKeys.insert("device_id"); // an unlock prompt nobody answers yet
        QVERIFY(app.begin());
        QTRY_VERIFY(app.item("brandBolt"));
        QVERIFY(!app.item("keychainWaitText")); // not at once
        QTRY_VERIFY_WITH_TIMEOUT(app.item("keychainWaitText"), 30000);
        QAccessibleInterface *line = QAccessible::queryAccessibleInterface(app.item("keychainWaitText"));
        QVERIFY(line && line->text(QAccessible::Name).startsWith("Várakozás a kulcstartóra."));

        // The answer comes: the root takes the page's place.
        QTRY_COMPARE(app.platform.heldReplies.size(), 1);
        app.platform.heldReplies.takeFirst().success(kDeviceId);
        QVERIFY(app.waitForLocation("/login"));
        QVERIFY(!app.item("keychainWaitText"));
    }

    void aRetryWaitsBehindThePageToo()
    {
        test::AppHarness app;
        app.platform.store.insert("device_id", kDeviceId);
        app.platform.failReadKeys.insert("device_id");
        QVERIFY(app.start());
        QTRY_VERIFY(app.item("retryButton"));

        app.platform.failReadKeys.clear();
        app.platform.holdReadKeys.insert("device_id");
        app.click(app.item("retryButton"));
        QTRY_VERIFY(app.item("brandBolt"));
        QVERIFY(!app.item("retryButton"));
        QTRY_COMPARE(app.platform.heldReplies.size(), 1);
        app.platform.heldReplies.takeFirst().success(kDeviceId);
        QVERIFY(app.waitForLocation("/login"));
    }

    void theWaitPageIsGoneOnceSignInShows_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("keychain answers at once") << false;
        QTest::newRow("keychain answers after the page shows") << true;
    }

    // The waiting line comes only from the wait page's own timer: with the page gone
    // once sign-in shows, the line can never appear afterwards.
    void theWaitPageIsGoneOnceSignInShows()
    {
        QFETCH(bool, held);
        test::AppHarness app;
        app.platform.store.insert("device_id", kDeviceId);
        if (held)
            app.platform.holdReadKeys.insert("device_id");
        QVERIFY(app.begin());
        if (held) {
            QTRY_VERIFY(waitingLineAnywhere(app));
            QTRY_COMPARE(app.platform.heldReplies.size(), 1);
            app.platform.heldReplies.takeFirst().success(kDeviceId);
        }
        QVERIFY(app.waitForLocation("/login"));
        QVERIFY(!waitingLineAnywhere(app));
    }

    void aKeychainRefusingTheRecordStoresNoTokenAndStaysSignedOut()
    {
        test::LoopbackServer server;
        server.enqueue(ScriptedReply::json(200, "{\"access_token\":\"" + kToken.toUtf8() + "\"}"));
        {
            test::AppHarness app(test::AppHarness::backendAt(server.origin()));
            app.platform.failWriteKeys.insert("auth_user");
            QVERIFY(app.start());
            QVERIFY(app.waitForLocation("/login"));
            signIn(app);
            QVERIFY(settledIdle(app));
            // A keychain failure: its own notice, the status did not change, and the token,
            // which goes after the record, was never stored.
            QCOMPARE(app.notices()->text(),
                     QString("A bejelentkezés nem sikerült. A kulcstartó zárolva van. Oldd fel, majd próbáld újra."));
            QCOMPARE(app.location(), QString("/login"));
            QCOMPARE(app.platform.store.keys(), QStringList{"device_id"});
            QCOMPARE(app.platform.storeCalls.filter("write ").last(), QString("write auth_user"));
        }
        // A store that an earlier version left with a valid token and no record: the next
        // start restores nobody and clears the token.
        test::AppHarness again;
        again.platform.store = {{"device_id", kDeviceId}, {"access_token", kToken}};
        QVERIFY(again.start());
        QVERIFY(again.waitForLocation("/login"));
        QCOMPARE(again.platform.store.keys(), QStringList{"device_id"});
    }

    // A keychain that answers the token read with an error (access denied, as KWallet
    // does for a wallet the user would not open). A locked Secret Service collection,
    // which libsecret reports as holding nothing, is shown against the real
    // gnome-keyring in tst_locked_keychain; the test keyring has no way to deny.
    void aRefusedReadAtRestoreEndsSignedOutWithTheStoreUntouched()
    {
        test::AppHarness app;
        app.platform.store = {{"device_id", kDeviceId}, {"access_token", kToken}, {"auth_user", "{}"}};
        app.platform.failReadKeys.insert("access_token");
        QVERIFY(app.start());
        QVERIFY(app.waitForLocation("/login"));
        QCOMPARE(app.platform.store.size(), 3);
    }

    void backendFailuresShowTheirSentence_data()
    {
        QTest::addColumn<int>("replyKind");
        QTest::addColumn<QString>("notice");
        const QString timeout = "Időtúllépés. Ellenőrizd a kapcsolatot.";
        QTest::newRow("refused") << 0 << "Nem sikerült elérni a szervert.";
        QTest::newRow("silent") << 1 << timeout;
        QTest::newRow("pause between body pieces") << 2 << timeout;
        QTest::newRow("reset mid-body") << 3 << "Ismeretlen hiba történt.";
        QTest::newRow("invalid UTF-8 inside a JSON string") << 4 << "Ismeretlen hiba történt.";
        QTest::newRow("redirect to another host") << 5 << "Ismeretlen hiba történt.";
        QTest::newRow("same-origin 302") << 6 << "Ismeretlen hiba történt.";
    }

    void backendFailuresShowTheirSentence()
    {
        QFETCH(int, replyKind);
        QFETCH(QString, notice);
        test::LoopbackServer server, elsewhere;
        QString origin = server.origin();
        switch (replyKind) {
        case 0:
            origin = QString("http://127.0.0.1:%1").arg(test::LoopbackServer::closedPort());
            break;
        case 1:
            server.enqueue(ScriptedReply::silent());
            break;
        case 2:
            server.enqueue(ScriptedReply::pauseMidBody("{\"access_token\":\"abcdefgh\"}", 10));
            break;
        case 3: {
            auto reply = ScriptedReply::pauseMidBody("{\"access_token\":\"abcdefgh\"}", 10);
            reply.mode = ScriptedReply::Mode::resetMidBody;
            server.enqueue(reply);
            break;
        }
        case 4:
            server.enqueue(ScriptedReply::json(200, "{\"access_token\":\"\xff\xfe\"}"));
            break;
        case 5: {
            // Another port of 127.0.0.1 is another origin, and it listens: followed, the
            // request would reach it (and its empty answer would not end in a notice).
            const QString target = elsewhere.origin() + "/auth/login";
            server.enqueue(ScriptedReply::redirect(307, target.toUtf8()));
            break;
        }
        case 6:
            // Followed, the POST would be repeated as a GET and this answer taken for it.
            server.enqueue(ScriptedReply::redirect(302, server.origin().toUtf8() + "/auth/login"));
            server.fallback = ScriptedReply::json(200, "{\"access_token\":\"" + kToken.toUtf8() + "\"}");
            break;
        }
        if (replyKind != 6)
            server.fallback = ScriptedReply::reset(); // a retried request must not succeed by accident
        // Only the silent rows end by the receive time-out, shortened to keep them quick.
        // The others keep the real one: a short one could beat an answer that a busy
        // machine delays, and end in the time-out's sentence instead.
        const bool endsByTimeout = replyKind == 1 || replyKind == 2;
        test::AppHarness app(test::AppHarness::backendAt(origin, endsByTimeout ? 500 : 15000));
        QVERIFY(app.start());
        QVERIFY(app.waitForLocation("/login"));
        signIn(app);
        QVERIFY(settledIdle(app));
        QTRY_COMPARE(app.notices()->text(), notice);
        QCOMPARE(app.location(), QString("/login"));
        QVERIFY(!app.platform.store.contains("access_token"));
        QVERIFY(elsewhere.requests().isEmpty());
    }

    void hostileAnswersEndInTheirSentence_data()
    {
        QTest::addColumn<int>("answerKind");
        QTest::addColumn<QString>("notice");
        QTest::newRow("50 MiB answer") << 0 << "Ismeretlen hiba történt.";
        QTest::newRow("trickling answer") << 1 << "Időtúllépés. Ellenőrizd a kapcsolatot.";
        QTest::newRow("100,000-key rejection") << 2 << "Hibás email vagy jelszó.";
    }

    void hostileAnswersEndInTheirSentence()
    {
        // Each would once keep the spinner going: reading 50 MiB whole, a byte every
        // pause for ever, or a parse whose cost grows with the square of the keys.
        QFETCH(int, answerKind);
        QFETCH(QString, notice);
        test::LoopbackServer server;
        switch (answerKind) {
        case 0: {
            const QByteArray padding(50 * 1024 * 1024, 'x');
            server.enqueue(ScriptedReply::json(
                200, "{\"access_token\":\"" + kToken.toUtf8() + "\",\"padding\":\"" + padding + "\"}"));
            break;
        }
        case 1:
            server.enqueue(ScriptedReply::trickle("{\"access_token\":\"" + kToken.toUtf8() + "\"}", 60, 200));
            break;
        case 2: {
            QByteArray body = "{";
            for (int i = 0; i < 100000; ++i)
                body += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":" + QByteArray::number(i);
            server.enqueue(ScriptedReply::json(401, body + "}"));
            break;
        }
        }
        server.fallback = ScriptedReply::reset();
        // Short waits stand in for the real 15 s and 60 s; the trickle outlasts both.
        test::AppHarness app(test::AppHarness::backendAt(server.origin(), 2000, 4000));
        QVERIFY(app.start());
        QVERIFY(app.waitForLocation("/login"));
        signIn(app);
        QVERIFY(settledIdle(app));
        QTRY_COMPARE(app.notices()->text(), notice);
        QCOMPARE(app.location(), QString("/login"));
        QVERIFY(!app.platform.store.contains("access_token"));
    }
};

QTEST_MAIN(TstFaultTolerance)
#include "tst_fault_tolerance.moc"
