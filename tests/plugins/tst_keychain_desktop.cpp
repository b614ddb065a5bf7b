// Which store QtKeychain uses on which desktop, and the keychain's session opened ahead
// of the first job where that is the Secret Service. Runs on a private session bus of
// its own, where this test owns the Secret Service's name and records what reaches it.
#include "plugins/secure_store/linux/desktop_keychain.h"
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
        QTest::addColumn<QString>("kwallet"); // never, always, or ifKwalletdAnswers
        QTest::newRow("nothing set") << QStringList{} << "never";
        QTest::newRow("GNOME") << QStringList{"XDG_CURRENT_DESKTOP=GNOME"} << "never";
        QTest::newRow("Plasma 5") << QStringList{"XDG_CURRENT_DESKTOP=KDE", "KDE_SESSION_VERSION=5"}
                                  << "ifKwalletdAnswers";
        QTest::newRow("KDE 4 by its session") << QStringList{"DESKTOP_SESSION=kde4"} << "always";
        QTest::newRow("KDE session, version 4")
            << QStringList{"DESKTOP_SESSION=kde", "KDE_SESSION_VERSION=4"} << "always";
        QTest::newRow("full KDE session, version 5")
            << QStringList{"KDE_FULL_SESSION=true", "KDE_SESSION_VERSION=5"} << "ifKwalletdAnswers";
        // QtKeychain 0.13 knows no Plasma 6 and takes the Secret Service there.
        QTest::newRow("Plasma 6") << QStringList{"XDG_CURRENT_DESKTOP=KDE", "KDE_SESSION_VERSION=6"} << "never";
        QTest::newRow("KDE without a version") << QStringList{"XDG_CURRENT_DESKTOP=KDE"} << "never";
        // The first variable that names a desktop decides.
        QTest::newRow("GNOME before a KDE session")
            << QStringList{"XDG_CURRENT_DESKTOP=GNOME", "DESKTOP_SESSION=kde4"} << "never";
        QTest::newRow("XFCE session before KDE_FULL_SESSION")
            << QStringList{"DESKTOP_SESSION=xfce", "KDE_FULL_SESSION=true", "KDE_SESSION_VERSION=5"} << "never";
        // A desktop list is not a name QtKeychain matches.
        QTest::newRow("desktop list") << QStringList{"XDG_CURRENT_DESKTOP=KDE:GNOME", "KDE_SESSION_VERSION=5"}
                                      << "never";
    }

    void kwalletDesktops()
    {
        QFETCH(QStringList, variables);
        QFETCH(QString, kwallet);
        const auto use = keychain::kwalletUse(environment(variables));
        const QString named = use == keychain::KWalletUse::always
            ? "always"
            : (use == keychain::KWalletUse::ifKwalletdAnswers ? "ifKwalletdAnswers" : "never");
        QCOMPARE(named, kwallet);
    }

    void plasmaWithoutKWalletOpensTheSecretServiceAhead()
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

        // No kwalletd5 on the bus nor one to start: QtKeychain falls back to the Secret
        // Service, so the session is opened there before any job (with kwalletd5 nothing
        // reaches the Secret Service: tst_keychain_kwallet, tst_keychain_kwalletd).
        QTRY_VERIFY(!service.received.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstKeychainDesktop)
#include "tst_keychain_desktop.moc"
