// No keychain service at all: a private bus that starts no service on demand, and
// nothing owns the Secret Service's name. Every call fails with "no_backend", which the
// start-up page tells the user as a keychain service that does not run.
#include "plugins/secure_store/secure_store_plugin.h"

#include <QTest>

using namespace ostrevin;
using namespace std::chrono_literals;

class TstKeychainMissing : public QObject {
    Q_OBJECT

    Messenger messenger;

private slots:
    void initTestCase()
    {
        if (!qEnvironmentVariableIsSet("OSTREVIN_PRIVATE_BUS"))
            QSKIP("needs a bus without a Secret Service: run on a private bus (ctest does)");
        SecureStorePlugin::registerWith(PluginRegistrar("SecureStorePlugin", &messenger), 60s);
    }

    void everyCallSaysThatNoServiceRuns_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariantMap>("arguments");
        QTest::newRow("read") << "read" << QVariantMap{{"key", "device_id"}};
        QTest::newRow("write") << "write" << QVariantMap{{"key", "device_id"}, {"value", "0123"}};
        QTest::newRow("delete") << "delete" << QVariantMap{{"key", "access_token"}};
    }

    void everyCallSaysThatNoServiceRuns()
    {
        QFETCH(QString, method);
        QFETCH(QVariantMap, arguments);
        std::optional<MethodResult> result;
        messenger.send("ostrevin/secure_store", {method, arguments}, [&result](MethodResult r) { result = r; });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 60000);
        QCOMPARE(result->errorCode, std::optional<QString>("no_backend"));
        QVERIFY(!result->errorMessage.contains("0123"));
    }
};

QTEST_GUILESS_MAIN(TstKeychainMissing)
#include "tst_keychain_missing.moc"
