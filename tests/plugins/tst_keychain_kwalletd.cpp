// Plasma 5 with the real kwalletd5 and gnome-keyring unlocked beside it: the secure store
// plug-in keeps a sign-in (token, user, device id) in KWallet, a second process finds it
// there, and signing out removes it. tests/plugins/with_kwalletd.sh prepares kwalletd5
// (running with its wallet opened as at login, or only startable by D-Bus activation),
// runs this program once per start and watches the bus: no call may reach the Secret
// Service. Values are compared without being printed.
#include "tests/plugins/real_keychain.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QTest>

using namespace ostrevin;
using namespace std::chrono_literals;

namespace {
const QString kKWallet = "org.kde.kwalletd5";
const QMap<QString, QString> kSignIn{{"access_token", "eyJ0ZXN0IjoidG9rZW4ifQ.kwallet"},
                                     {"auth_user", R"({"id":"u-7","email":"kw@example.org"})"},
                                     {"device_id", "0f4c1a62-kwallet-device"}};

bool kwalletdRuns() { return QDBusConnection::sessionBus().interface()->isServiceRegistered(kKWallet); }

// KWallet itself, asked directly as another program would (blocking: test code only).
class KWallet {
public:
    KWallet() : m_wallet(kKWallet, "/modules/kwalletd5", "org.kde.KWallet")
    {
        const QDBusReply<QString> name = m_wallet.call("networkWallet");
        const QDBusReply<int> handle = m_wallet.call("open", name.value(), qlonglong(0), kApp);
        m_handle = handle.isValid() ? handle.value() : -1;
    }
    bool isOpen() const { return m_handle >= 0; }
    std::optional<QString> entry(const QString &key)
    {
        const QDBusReply<bool> has = m_wallet.call("hasEntry", m_handle, "Ostrevin", key, kApp);
        if (!has.isValid() || !has.value())
            return std::nullopt;
        const QDBusReply<QString> value = m_wallet.call("readPassword", m_handle, "Ostrevin", key, kApp);
        return value.isValid() ? std::optional(value.value()) : std::nullopt;
    }

private:
    static inline const QString kApp = "ostrevin-test";
    QDBusInterface m_wallet;
    int m_handle = -1;
};
} // namespace

class TstKeychainKWalletd : public QObject {
    Q_OBJECT

    // Made once the environment is known to be the prepared one.
    std::optional<test::Keychain> keychain;

    MethodResult call(const QString &method, const QString &key, const QVariant &value = {})
    {
        return keychain->call(method, key, value);
    }

private slots:
    void initTestCase()
    {
        if (!qEnvironmentVariableIsSet("OSTREVIN_KWALLETD"))
            QFAIL("run through tests/plugins/with_kwalletd.sh (ctest does): it prepares kwalletd5 and watches the bus");
        QCOMPARE(qgetenv("XDG_CURRENT_DESKTOP"), "KDE");
        QCOMPARE(qgetenv("KDE_SESSION_VERSION"), "5");
        keychain.emplace(60s);
    }

    void signInStoresInKWallet()
    {
        for (auto it = kSignIn.cbegin(); it != kSignIn.cend(); ++it) {
            const MethodResult written = call("write", it.key(), it.value());
            QVERIFY2(!written.isError(), qPrintable(written.errorMessage));
        }
        QVERIFY(kwalletdRuns());
        KWallet wallet;
        QVERIFY(wallet.isOpen());
        for (auto it = kSignIn.cbegin(); it != kSignIn.cend(); ++it)
            QVERIFY2(wallet.entry(it.key()) == it.value(), qPrintable(it.key() + " is not in KWallet as written"));
    }

    void nextStartRestoresTheSignIn()
    {
        for (auto it = kSignIn.cbegin(); it != kSignIn.cend(); ++it) {
            const MethodResult read = call("read", it.key());
            QVERIFY2(!read.isError(), qPrintable(read.errorMessage));
            QVERIFY2(read.value == it.value(), qPrintable(it.key() + " did not come back as written"));
        }
    }

    void signOutRemovesIt()
    {
        for (const QString key : {"access_token", "auth_user"}) {
            const MethodResult removed = call("delete", key);
            QVERIFY2(!removed.isError(), qPrintable(removed.errorMessage));
            const MethodResult read = call("read", key);
            QVERIFY2(!read.isError(), qPrintable(read.errorMessage));
            QVERIFY2(!read.value.isValid(), qPrintable(key + " is still there"));
        }
        KWallet wallet;
        QVERIFY(wallet.isOpen());
        QVERIFY(!wallet.entry("access_token"));
        QVERIFY(!wallet.entry("auth_user"));
        QVERIFY(wallet.entry("device_id") == kSignIn.value("device_id")); // the device keeps its id
    }
};

QTEST_GUILESS_MAIN(TstKeychainKWalletd)
#include "tst_keychain_kwalletd.moc"
