// Plasma 5 without a session bus: the process has no bus connection at all, so there is
// no kwalletd5 to ask and no Secret Service to reach. Each keychain call must answer at
// once that no keychain service runs, rather than wait for its two-minute time-out while
// start-up asks the user to answer an unlock prompt that does not exist.
#include "plugins/secure_store/secure_store_plugin.h"

#include <QDBusConnection>
#include <QTest>

using namespace ostrevin;

class TstKeychainNoBus : public QObject {
    Q_OBJECT

    Messenger messenger;

private slots:
    void initTestCase()
    {
        QVERIFY2(!QDBusConnection::sessionBus().isConnected(), "runs with a session bus address that leads nowhere");
        QCOMPARE(qgetenv("KDE_SESSION_VERSION"), QByteArray("5"));
        // The plug-in's own time-out, so that only an answer from the keychain code
        // itself can come within the wait below.
        SecureStorePlugin::registerWith(PluginRegistrar("SecureStorePlugin", &messenger));
    }

    void everyCallSaysAtOnceThatNoServiceRuns_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariantMap>("arguments");
        QTest::newRow("read") << "read" << QVariantMap{{"key", "device_id"}};
        QTest::newRow("write") << "write" << QVariantMap{{"key", "device_id"}, {"value", "0123"}};
        QTest::newRow("delete") << "delete" << QVariantMap{{"key", "access_token"}};
    }

    void everyCallSaysAtOnceThatNoServiceRuns()
    {
        QFETCH(QString, method);
        QFETCH(QVariantMap, arguments);
        std::optional<MethodResult> result;
        messenger.send("ostrevin/secure_store", {method, arguments}, [&result](MethodResult r) { result = r; });
        // Far below the plug-in's two minutes: the answer must come from the keychain code.
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 30000);
        QCOMPARE(result->errorCode, std::optional<QString>("no_backend"));
        QVERIFY(!result->errorMessage.contains("0123"));
    }
};

QTEST_GUILESS_MAIN(TstKeychainNoBus)
#include "tst_keychain_no_bus.moc"
