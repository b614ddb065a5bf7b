// A locked keychain through the real gnome-keyring: libsecret answers "no value" for a
// locked item, and nothing may take that for "nothing stored". Runs in a keyring
// session of its own (it locks the login collection), with no prompter that could
// unlock it.
#include "app/core/device/device_info_service.h"
#include "app/features/auth/application/auth_controller.h"
#include "tests/plugins/real_keychain.h"
#include "tests/plugins/secret_service_control.h"
#include "tests/support/private_keyring.h"

#include <QTest>

using namespace ostrevin;
using test::Keychain;
using test::Spy;

namespace {
const QString kPassword = "ostrevin-test"; // scripts/with-test-keyring.sh unlocks with it
const QString kDeviceId = "0123456789abcdef0123456789abcdef";
const QString kToken = "eyJhbGciOiJIUzI1NiJ9.eyJleHAiOjQxMDI0NDQ4MDB9.c2ln"; // expires in 2100
const QString kRecord = R"({"id":"u-7","full_name":"Kiss Anna","email":"anna@example.hu","avatarUrl":null})";

const QMap<QString, QString> kStored{{"device_id", kDeviceId}, {"access_token", kToken}, {"auth_user", kRecord}};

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
        // It locks the login keyring: never the user's own.
        QVERIFY2(test::onPrivateKeyring(), test::kPrivateKeyringNeeded);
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
