// A locked keychain through the real gnome-keyring: libsecret answers "no value" for a
// locked item, and nothing may take that for "nothing stored". Runs in a keyring
// session of its own (it locks the login collection), with no prompter that could
// unlock it.
#include "app/core/device/device_info_service.h"
#include "app/features/auth/application/auth_controller.h"
#include "plugins/secure_store/secure_store_plugin.h"
#include "tests/plugins/secret_service_control.h"
#include "tests/support/app_harness.h"

#include <QTest>

using namespace ostrevin;

namespace {
const QString kPassword = "ostrevin-test"; // scripts/with-test-keyring.sh unlocks with it
const QString kDeviceId = "0123456789abcdef0123456789abcdef";
const QString kToken = "eyJhbGciOiJIUzI1NiJ9.eyJleHAiOjQxMDI0NDQ4MDB9.c2ln"; // expires in 2100
const QString kRecord = R"({"id":"u-7","full_name":"Kiss Anna","email":"anna@example.hu","avatarUrl":null})";

// The real secure store plug-in on a messenger of its own.
struct Keychain {
    Keychain() { SecureStorePlugin::registerWith(PluginRegistrar("SecureStorePlugin", &messenger)); }

    MethodResult call(const QString &method, const QString &key, const QVariant &value = {})
    {
        QVariantMap args{{"key", key}};
        if (value.isValid())
            args.insert("value", value);
        std::optional<MethodResult> result;
        messenger.send("ostrevin/secure_store", {method, args}, [&](MethodResult r) { result = r; });
        if (!QTest::qWaitFor([&] { return result.has_value(); }, 30000))
            return MethodResult::error("test", "no answer");
        return *result;
    }

    // What is stored under each key, read while unlocked.
    QMap<QString, QString> entries()
    {
        QMap<QString, QString> found;
        for (const QString key : {"device_id", "access_token", "auth_user"}) {
            const MethodResult read = call("read", key);
            if (read.value.isValid())
                found.insert(key, read.value.toString());
        }
        return found;
    }

    Messenger messenger;
};

const QMap<QString, QString> kStored{{"device_id", kDeviceId}, {"access_token", kToken}, {"auth_user", kRecord}};

// The program's secure store calls go to the real plug-in through this spy, which notes
// each (method and key) and may act before passing one on.
struct Spy {
    Spy(test::AppHarness &app, Keychain &keychain)
    {
        app.platform.messenger.setHandler(
            "ostrevin/secure_store", [this, &keychain](const MethodCall &call, MethodReply reply) {
                const QString entry = call.method + " " + call.arguments.toMap().value("key").toString();
                calls.append(entry);
                if (before)
                    before(entry);
                keychain.messenger.send("ostrevin/secure_store", call,
                                        [reply](MethodResult result) { reply.send(result); });
            });
    }
    QStringList changes() const
    {
        QStringList found;
        for (const QString &call : calls)
            if (!call.startsWith("read "))
                found.append(call);
        return found;
    }
    QStringList calls;
    std::function<void(const QString &)> before;
};
} // namespace

class TstLockedKeychain : public QObject {
    Q_OBJECT

    Keychain keychain;

    void storeSignIn()
    {
        QVERIFY(test::unlockLoginCollection(kPassword).isEmpty());
        for (auto it = kStored.begin(); it != kStored.end(); ++it)
            QVERIFY(!keychain.call("write", it.key(), it.value()).isError());
    }

private slots:
    void initTestCase()
    {
        if (!qEnvironmentVariableIsSet("OSTREVIN_IN_TEST_KEYRING"))
            QSKIP("needs a private test keyring: run through scripts/with-test-keyring.sh");
    }

    void cleanup() { QVERIFY(test::unlockLoginCollection(kPassword).isEmpty()); }

    // method on the locked collection -> the failure code (empty: none) and the value
    void theLockedCollectionIsNeverEmpty_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("code");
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
        QCOMPARE(result.errorCode.value_or(QString()), code);
        QVERIFY(!result.value.isValid());
        if (result.isError())
            QVERIFY2(!result.errorMessage.contains(kDeviceId) && !result.errorMessage.contains(kToken),
                     qPrintable(result.errorMessage));
        QVERIFY(test::unlockLoginCollection(kPassword).isEmpty());
        QCOMPARE(keychain.entries(), kStored);
    }

    void aWriteToTheLockedCollectionFailsAndChangesNothing()
    {
        storeSignIn();
        QVERIFY(test::lockLoginCollection().isEmpty());
        QVERIFY(keychain.call("write", "device_id", "ffffffffffffffffffffffffffffffff").isError());
        QVERIFY(test::unlockLoginCollection(kPassword).isEmpty());
        QCOMPARE(keychain.entries(), kStored);
    }

    void startUpOnALockedKeychainWritesNothingAndRetryRestoresTheSameSignIn()
    {
        storeSignIn();
        QVERIFY(test::lockLoginCollection().isEmpty());
        test::AppHarness app;
        Spy spy(app, keychain);
        QVERIFY(app.start());
        QTRY_VERIFY(app.item("retryButton")); // the start-up error page
        QCOMPARE(spy.calls, QStringList{"read device_id"});

        QVERIFY(test::unlockLoginCollection(kPassword).isEmpty());
        app.click(app.item("retryButton"));
        QVERIFY(app.waitForLocation("/"));
        QCOMPARE(headerValue(app.container().read(deviceHeadersProvider), u"X-Device-Id"), kDeviceId);
        QCOMPARE(app.container().read(authControllerProvider)->user->displayName(), QString("Kiss Anna"));
        QCOMPARE(spy.changes(), QStringList());
        QCOMPARE(keychain.entries(), kStored);
    }

    void aRestoreMeetingALockedKeychainEndsSignedOutWithTheStoreUntouched()
    {
        storeSignIn();
        test::AppHarness app;
        Spy spy(app, keychain);
        // The screen locks just as the restore reads the token.
        spy.before = [](const QString &call) {
            if (call == "read access_token")
                QVERIFY(test::lockLoginCollection().isEmpty());
        };
        QVERIFY(app.start());
        QVERIFY(app.waitForLocation("/login"));
        QVERIFY(spy.calls.contains("read access_token"));
        QCOMPARE(spy.changes(), QStringList());
        QVERIFY(test::unlockLoginCollection(kPassword).isEmpty());
        QCOMPARE(keychain.entries(), kStored);
    }
};

QTEST_MAIN(TstLockedKeychain)
#include "tst_locked_keychain.moc"
