// A Secret Service that takes every call and never answers (a keychain waiting on a
// prompt nobody sees). Runs on a private session bus of its own, where this test owns
// the Secret Service's name.
#include "plugins/secure_store/secure_store_plugin.h"

#include "tests/plugins/silent_secret_service.h"
#include "tests/support/posted_marker.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QTest>

using namespace ostrevin;
using namespace std::chrono_literals;

class TstKeychainTimeout : public QObject {
    Q_OBJECT

    test::SilentSecretService service;
    Messenger messenger;

    void send(const QString &method, QVariantMap args, QList<MethodResult> &results)
    {
        messenger.send("ostrevin/secure_store", {method, args}, [&results](MethodResult r) { results.append(r); });
    }

private slots:
    void initTestCase()
    {
        if (!qEnvironmentVariableIsSet("OSTREVIN_PRIVATE_BUS"))
            QSKIP("owns the Secret Service's name: run on a private bus (ctest does)");
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.registerVirtualObject("/", &service, QDBusConnection::SubPath));
        QVERIFY(bus.registerService("org.freedesktop.secrets"));
        SecureStorePlugin::registerWith(PluginRegistrar("SecureStorePlugin", &messenger), 400ms);
        // The session is opened as soon as the plug-in is registered, before any job.
        QTRY_VERIFY(!service.received.isEmpty());
    }

    void aSilentKeychainIsNotAskedAgainWhileItsJobIsOutstanding()
    {
        QList<MethodResult> results;
        send("delete", {{"key", "access_token"}}, results);
        send("write", {{"key", "access_token"}, {"value", "x"}}, results);
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 2, 20000);
        QVERIFY(!service.received.isEmpty()); // the Secret Service was reached (session opening, first job)
        QCOMPARE(results[0].errorCode, std::optional<QString>("timeout"));
        QCOMPARE(results[1].errorCode, std::optional<QString>("waiting"));
        for (const MethodResult &result : results)
            QVERIFY2(result.errorMessage.contains("delete of \"access_token\""), qPrintable(result.errorMessage));
        const QStringList before = service.received;

        // The delete's job is still waiting for the Secret Service: a later call is
        // refused and never reaches the keychain.
        send("read", {{"key", "device_id"}}, results);
        QTRY_COMPARE(results.size(), 3);
        QCOMPARE(results.last().errorCode, std::optional<QString>("waiting"));
        // The event that must happen: a call of the test's own, sent on the same
        // connection once everything posted before has run, reaches the service after
        // any call the refused read would have made.
        QVERIFY(ostrevin::test::postedBeforeNowHandled());
        QDBusMessage marker = QDBusMessage::createMethodCall("org.freedesktop.secrets", "/org/freedesktop/secrets",
                                                             "org.freedesktop.Secret.Service", "Marker");
        marker.setAutoStartService(false);
        QVERIFY(QDBusConnection::sessionBus().send(marker));
        QTRY_VERIFY(service.received.contains("Marker"));
        QCOMPARE(service.received, before + QStringList{"Marker"});
    }
};

QTEST_GUILESS_MAIN(TstKeychainTimeout)
#include "tst_keychain_timeout.moc"
