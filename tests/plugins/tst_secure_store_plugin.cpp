// Talks to the real keychain: run inside a private D-Bus session with an unlocked
// gnome-keyring (CTest does that).
#include "embedding/messenger.h"
#include "plugins/device_facts/device_facts_plugin.h"
#include "plugins/secure_store/secure_store_plugin.h"
#include "tests/support/fake_platform.h"
#include "tests/support/private_keyring.h"

#include <QTest>
#include <QUuid>

using namespace ostrevin;

// Drives the plug-ins through a Messenger, as the program does. callOn() takes the messenger as a
// parameter so that the same bad calls can go to the plug-in and to the fake, which keeps the two
// from drifting apart.
class TstSecureStorePlugin : public QObject {
    Q_OBJECT

    Messenger messenger;
    // The in-memory store of the view tests, held to the plug-in's refusals.
    test::FakePlatform fake;
    // New for each run, so the first read finds nothing even if the keyring still holds entries of
    // an earlier run.
    QString key = "test_" + QUuid::createUuid().toString(QUuid::WithoutBraces);

    MethodResult call(const QString &method, QVariantMap args) { return callOn(messenger, method, std::move(args)); }

    // Turns the asynchronous reply into a return value: the handler fills the optional while the
    // wait below keeps the event loop running.
    static MethodResult callOn(Messenger &messenger, const QString &method, QVariantMap args)
    {
        std::optional<MethodResult> result;
        messenger.send("ostrevin/secure_store", {method, args}, [&](MethodResult r) { result = r; });
        // The macro leaves its function with a bare return, which a function returning a
        // MethodResult does not allow, so it sits in a lambda of its own.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(result, 20000); }();
        // Without an answer after 20 seconds the caller still gets a result, an error with the
        // code "timeout".
        return result.value_or(MethodResult::error("timeout", "no answer"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(test::onPrivateKeyring(), test::kPrivateKeyringNeeded);
        // Registration attaches the plug-ins to this messenger, so it has to come before the first
        // call().
        SecureStorePlugin::registerWith(PluginRegistrar("SecureStorePlugin", &messenger));
        DeviceFactsPlugin::registerWith(PluginRegistrar("DeviceFactsPlugin", &messenger));
    }

    void roundTripThroughTheKeychain()
    {
        auto read = call("read", {{"key", key}});
        QVERIFY2(!read.isError(), qPrintable(read.errorMessage));
        QVERIFY(!read.value.isValid()); // absent, not an error

        // Accents, a symbol outside Latin-1 and quotes show that the text survives its encoding
        // both ways.
        const QString value = "érték ✓ with \"quotes\"";
        auto write = call("write", {{"key", key}, {"value", value}});
        QVERIFY2(!write.isError(), qPrintable(write.errorMessage));
        read = call("read", {{"key", key}});
        QCOMPARE(read.value.toString(), value);

        // Empty and absent must stay distinct: this read gives a valid value holding "", while the
        // one after the delete gives an invalid value.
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
        QTest::addColumn<bool>("onFake");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariantMap>("args");
        QTest::addColumn<QString>("code");
        // Each of the five rows is added twice, which makes ten: once for the plug-in and once for
        // the fake.
        for (const bool onFake : {false, true}) {
            // Starts a row with its tag and the onFake column and returns it, so the caller
            // streams in the other three. With onFake true, "no key" gets the tag "fake: no key".
            const auto row = [onFake](const char *name) -> QTestData & {
                return QTest::addRow("%s: %s", onFake ? "fake" : "plug-in", name) << onFake;
            };
            row("no key") << "read" << QVariantMap{} << "bad_arguments";
            row("an empty key") << "delete" << QVariantMap{{"key", ""}} << "bad_arguments";
            // The number 5 could be converted to text, but it has to be refused rather than stored
            // as "5".
            row("write without text") << "write" << QVariantMap{{"key", "k"}, {"value", 5}} << "bad_arguments";
            row("write without a value") << "write" << QVariantMap{{"key", "k"}} << "bad_arguments";
            // The key is valid here, so only the method name can be the cause of the refusal.
            row("unknown method") << "list" << QVariantMap{{"key", "k"}} << "not_implemented";
        }
    }

    void badCallsAreRefused()
    {
        QFETCH(bool, onFake);
        QFETCH(QString, method);
        QFETCH(QVariantMap, args);
        QFETCH(QString, code);
        const auto result = callOn(onFake ? fake.messenger : messenger, method, args);
        QVERIFY(result.isError());
        QCOMPARE(*result.errorCode, code);
        if (onFake)
            QVERIFY(fake.store.isEmpty()); // refused, so nothing was stored
    }

    void deviceFactsNameThePlatform()
    {
        std::optional<MethodResult> result;
        messenger.send("ostrevin/device_facts", {"getFacts", {}}, [&](MethodResult r) { result = r; });
        QTRY_VERIFY(result);
        const auto facts = result->value.toMap();
        QCOMPARE(facts.value("platform").toString(), QString("linux"));
        QCOMPARE(facts.value("osName").toString(), QString("Linux"));
        // The release differs from machine to machine, so only its presence can be checked.
        QVERIFY(!facts.value("release").toString().isEmpty());
    }
};

// No window is opened here, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TstSecureStorePlugin)
#include "tst_secure_store_plugin.moc"
