// The keychain's session is opened ahead of the first job only where QtKeychain will
// use the Secret Service. On KDE it prefers KWallet: opening a Secret Service session
// there would start a keyring the user does not use. Runs on a private session bus of
// its own, where this test owns the Secret Service's name and records what reaches it.
#include "plugins/secure_store/desktop_keychain.h"
#include "plugins/secure_store/secure_store_plugin.h"

#include "tests/plugins/silent_secret_service.h"

#include <QDBusConnection>
#include <QTest>

using namespace ostrevin;
using namespace std::chrono_literals;

namespace {
QProcessEnvironment environment(const QStringList &assignments)
{
    QProcessEnvironment env;
    for (const QString &assignment : assignments)
        env.insert(assignment.section(u'=', 0, 0), assignment.section(u'=', 1));
    return env;
}
} // namespace

class TstKeychainDesktop : public QObject {
    Q_OBJECT

private slots:
    void kwalletDesktops_data()
    {
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<bool>("kwallet");
        QTest::newRow("nothing set") << QStringList{} << false;
        QTest::newRow("GNOME") << QStringList{"XDG_CURRENT_DESKTOP=GNOME"} << false;
        QTest::newRow("Plasma 5") << QStringList{"XDG_CURRENT_DESKTOP=KDE", "KDE_SESSION_VERSION=5"} << true;
        QTest::newRow("KDE 4 by its session") << QStringList{"DESKTOP_SESSION=kde4"} << true;
        QTest::newRow("KDE session, version 4") << QStringList{"DESKTOP_SESSION=kde", "KDE_SESSION_VERSION=4"} << true;
        QTest::newRow("full KDE session, version 5")
            << QStringList{"KDE_FULL_SESSION=true", "KDE_SESSION_VERSION=5"} << true;
        // QtKeychain 0.13 knows no Plasma 6 and takes the Secret Service there.
        QTest::newRow("Plasma 6") << QStringList{"XDG_CURRENT_DESKTOP=KDE", "KDE_SESSION_VERSION=6"} << false;
        QTest::newRow("KDE without a version") << QStringList{"XDG_CURRENT_DESKTOP=KDE"} << false;
        // The first variable that names a desktop decides.
        QTest::newRow("GNOME before a KDE session")
            << QStringList{"XDG_CURRENT_DESKTOP=GNOME", "DESKTOP_SESSION=kde4"} << false;
        QTest::newRow("XFCE session before KDE_FULL_SESSION")
            << QStringList{"DESKTOP_SESSION=xfce", "KDE_FULL_SESSION=true", "KDE_SESSION_VERSION=5"} << false;
        // A desktop list is not a name QtKeychain matches.
        QTest::newRow("desktop list") << QStringList{"XDG_CURRENT_DESKTOP=KDE:GNOME", "KDE_SESSION_VERSION=5"} << false;
    }

    void kwalletDesktops()
    {
        QFETCH(QStringList, variables);
        QFETCH(bool, kwallet);
        QCOMPARE(keychain::mayUseKWallet(environment(variables)), kwallet);
    }

    void plasmaGetsNoEarlySession()
    {
        if (!qEnvironmentVariableIsSet("OSTREVIN_PRIVATE_BUS"))
            QSKIP("owns the Secret Service's name: run on a private bus (ctest does)");
        qputenv("XDG_CURRENT_DESKTOP", "KDE");
        qputenv("KDE_SESSION_VERSION", "5");
        test::SilentSecretService service;
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.registerVirtualObject("/", &service, QDBusConnection::SubPath));
        QVERIFY(bus.registerService("org.freedesktop.secrets"));
        Messenger messenger;
        SecureStorePlugin::registerWith(PluginRegistrar("SecureStorePlugin", &messenger), 400ms);

        // On another desktop the opening reaches the Secret Service at once
        // (tst_keychain_timeout); here nothing may, until a job asks.
        QTest::qWait(1000);
        QCOMPARE(service.received, QStringList{});

        // Without kwalletd5 on the bus QtKeychain falls back to the Secret Service: the
        // job still gets there.
        QList<MethodResult> results;
        messenger.send("ostrevin/secure_store", {"read", QVariantMap{{"key", "device_id"}}},
                       [&results](MethodResult r) { results.append(r); });
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 20000);
        QVERIFY(!service.received.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstKeychainDesktop)
#include "tst_keychain_desktop.moc"
