// Plasma 5 with kwalletd5 running: QtKeychain keeps the entries in KWallet, and a "not
// found" there is believed as it is. Nothing may ask the Secret Service, which on this
// private bus gnome-keyring would be started for on demand. kwalletd5 is a fake that
// holds no entries and notes what it is asked.
#include "plugins/secure_store/secure_store_plugin.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QTest>

using namespace ostrevin;
using namespace std::chrono_literals;

namespace {
// KWallet's interface as QtKeychain uses it, over an empty wallet.
class EmptyKWallet : public QDBusVirtualObject {
public:
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        const QString method = message.member();
        received.append(method);
        QVariant answer;
        if (method == "networkWallet")
            answer = QString("kdewallet");
        else if (method == "open")
            answer = 1; // a wallet handle
        else if (method == "entryType")
            answer = 0; // KWallet's "Unknown": no such entry
        else if (method == "removeEntry")
            answer = 0;
        else
            return connection.send(message.createErrorReply(QDBusError::UnknownMethod, method));
        return connection.send(message.createReply(answer));
    }
    QStringList received;
};

bool secretServiceRuns()
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered("org.freedesktop.secrets");
}
} // namespace

class TstKeychainKWallet : public QObject {
    Q_OBJECT

    EmptyKWallet wallet;
    Messenger messenger;

    MethodResult call(const QString &method, const QString &key)
    {
        std::optional<MethodResult> result;
        messenger.send("ostrevin/secure_store", {method, QVariantMap{{"key", key}}},
                       [&result](MethodResult r) { result = r; });
        if (!QTest::qWaitFor([&] { return result.has_value(); }, 30000))
            return MethodResult::error("test", "no answer");
        return *result;
    }

private slots:
    void initTestCase()
    {
        if (!qEnvironmentVariableIsSet("OSTREVIN_PRIVATE_BUS"))
            QSKIP("owns kwalletd5's name: run on a private bus (ctest does)");
        QDBusConnection bus = QDBusConnection::sessionBus();
        // Only a Secret Service that could be started shows that none was.
        const QStringList activatable = bus.interface()->activatableServiceNames();
        if (!activatable.contains("org.freedesktop.secrets"))
            QSKIP("no Secret Service can be started on this bus (gnome-keyring is missing)");
        QVERIFY(!secretServiceRuns());
        QVERIFY(bus.registerVirtualObject("/modules/kwalletd5", &wallet));
        QVERIFY(bus.registerService("org.kde.kwalletd5"));
        SecureStorePlugin::registerWith(PluginRegistrar("SecureStorePlugin", &messenger), 20s);
    }

    void anAbsentEntryIsAbsentAndNoSecretServiceStarts()
    {
        const MethodResult read = call("read", "device_id");
        QVERIFY2(!read.isError(), qPrintable(read.errorMessage));
        QVERIFY(!read.value.isValid());
        const MethodResult removed = call("delete", "access_token");
        QVERIFY2(!removed.isError(), qPrintable(removed.errorMessage));

        QVERIFY(wallet.received.contains("entryType")); // KWallet was asked
        QVERIFY(wallet.received.contains("removeEntry"));
        QVERIFY(!secretServiceRuns());
    }
};

QTEST_GUILESS_MAIN(TstKeychainKWallet)
#include "tst_keychain_kwallet.moc"
