// Talks to the real keychain: run inside a private D-Bus session with an unlocked
// gnome-keyring (scripts/test.sh does that).
#include "embedding/messenger.h"
#include "plugins/device_facts/device_facts_plugin.h"
#include "plugins/secure_store/secure_store_plugin.h"

#include <QTest>
#include <QUuid>

using namespace ostrevin;

class TstSecureStorePlugin : public QObject {
    Q_OBJECT

    Messenger messenger;
    QString key = "test_" + QUuid::createUuid().toString(QUuid::WithoutBraces);

    MethodResult call(const QString &method, QVariantMap args)
    {
        std::optional<MethodResult> result;
        messenger.send("ostrevin/secure_store", {method, args}, [&](MethodResult r) { result = r; });
        [&] { QTRY_VERIFY_WITH_TIMEOUT(result, 20000); }();
        return result.value_or(MethodResult::error("timeout", "no answer"));
    }

private slots:
    void initTestCase()
    {
        SecureStorePlugin::registerWith(PluginRegistrar("SecureStorePlugin", &messenger));
        DeviceFactsPlugin::registerWith(PluginRegistrar("DeviceFactsPlugin", &messenger));
    }

    void roundTripThroughTheKeychain()
    {
        auto read = call("read", {{"key", key}});
        QVERIFY2(!read.isError(), qPrintable(read.errorMessage));
        QVERIFY(!read.value.isValid()); // absent, not an error

        const QString value = "érték ✓ with \"quotes\"";
        auto write = call("write", {{"key", key}, {"value", value}});
        QVERIFY2(!write.isError(), qPrintable(write.errorMessage));
        read = call("read", {{"key", key}});
        QCOMPARE(read.value.toString(), value);

        write = call("write", {{"key", key}, {"value", QString()}});
        QVERIFY(!write.isError());
        read = call("read", {{"key", key}});
        QVERIFY(read.value.isValid()); // an empty text is still a value
        QCOMPARE(read.value.toString(), QString());

        QVERIFY(!call("delete", {{"key", key}}).isError());
        QVERIFY(!call("read", {{"key", key}}).value.isValid());
        QVERIFY(!call("delete", {{"key", key}}).isError()); // nothing there: still a success
    }

    void badCallsAreRefused_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariantMap>("args");
        QTest::addColumn<QString>("code");
        QTest::newRow("no key") << "read" << QVariantMap{} << "bad_arguments";
        QTest::newRow("write without text") << "write" << QVariantMap{{"key", "k"}, {"value", 5}} << "bad_arguments";
        QTest::newRow("unknown method") << "list" << QVariantMap{{"key", "k"}} << "not_implemented";
    }

    void badCallsAreRefused()
    {
        QFETCH(QString, method);
        QFETCH(QVariantMap, args);
        QFETCH(QString, code);
        const auto result = call(method, args);
        QVERIFY(result.isError());
        QCOMPARE(*result.errorCode, code);
    }

    void deviceFactsNameThePlatform()
    {
        std::optional<MethodResult> result;
        messenger.send("ostrevin/device_facts", {"getFacts", {}}, [&](MethodResult r) { result = r; });
        QTRY_VERIFY(result);
        const auto facts = result->value.toMap();
        QCOMPARE(facts.value("platform").toString(), QString("linux"));
        QCOMPARE(facts.value("osName").toString(), QString("Linux"));
        QVERIFY(!facts.value("release").toString().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstSecureStorePlugin)
#include "tst_secure_store_plugin.moc"
