#include "plugins/secure_store/linux/desktop_keychain.h"

#include "plugins/secure_store/linux/session_bus_call.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

#include <optional>
#include <utility>
#include <vector>

namespace ostrevin::keychain {

namespace {
enum class Desktop { Kde4, Plasma5, Other };

Desktop kdeVersion(const QProcessEnvironment &environment)
{
    const QString version = environment.value(QStringLiteral("KDE_SESSION_VERSION"));
    if (version == QStringLiteral("5"))
        return Desktop::Plasma5;
    if (version == QStringLiteral("4"))
        return Desktop::Kde4;
    return Desktop::Other; // KDE 3, or a Plasma that QtKeychain 0.13 does not know
}

// QtKeychain's order of looking: the first variable that names a desktop decides.
Desktop detect(const QProcessEnvironment &environment)
{
    const QString current = environment.value(QStringLiteral("XDG_CURRENT_DESKTOP"));
    if (current == QStringLiteral("KDE"))
        return kdeVersion(environment);
    if (current == QStringLiteral("GNOME") || current == QStringLiteral("Unity") || current == QStringLiteral("XFCE"))
        return Desktop::Other;

    const QString session = environment.value(QStringLiteral("DESKTOP_SESSION"));
    if (session == QStringLiteral("kde"))
        return kdeVersion(environment);
    if (session == QStringLiteral("kde4"))
        return Desktop::Kde4;
    if (session == QStringLiteral("gnome") || session.contains(QStringLiteral("xfce"))
        || session == QStringLiteral("xubuntu"))
        return Desktop::Other;

    if (!environment.value(QStringLiteral("GNOME_DESKTOP_SESSION_ID")).isEmpty())
        return Desktop::Other;
    if (!environment.value(QStringLiteral("KDE_FULL_SESSION")).isEmpty())
        return kdeVersion(environment);
    return Desktop::Other;
}
} // namespace

KWalletUse kwalletUse(const QProcessEnvironment &environment)
{
    switch (detect(environment)) {
    case Desktop::Kde4:
        return KWalletUse::always;
    case Desktop::Plasma5:
        return KWalletUse::ifKwalletdAnswers;
    case Desktop::Other:
        break;
    }
    return KWalletUse::never;
}

namespace {
struct Decision {
    std::optional<bool> secretService;
    std::vector<std::function<void()>> waiting; // while kwalletd5's answer is awaited
};

Decision &decision()
{
    static Decision state;
    return state;
}

void decide(bool secretService)
{
    Decision &state = decision();
    state.secretService = secretService;
    const std::vector<std::function<void()>> waiting = std::exchange(state.waiting, {});
    for (const auto &done : waiting)
        done();
}

// The call QtKeychain makes to choose (`networkWallet`), made first and without
// blocking: where kwalletd5 is installed but not running, this call is the one that
// starts it, and QtKeychain's own call, whose 500 ms are too short for a start, then
// meets a kwalletd5 that is up and answers it as it answered here. Where kwalletd5 is
// not installed, both fail at once (no such service) and both take the Secret Service.
// What is left: a kwalletd5 that answers here and, a moment later, not within 500 ms
// (or the reverse, after this call's 25 s); QtKeychain then takes the other store.
void askKwalletd()
{
    const QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.kwalletd5"), QStringLiteral("/modules/kwalletd5"), QStringLiteral("org.kde.KWallet"),
        QStringLiteral("networkWallet"));
    auto *watcher = new QDBusPendingCallWatcher(sessionBusCall(message));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher] {
        watcher->deleteLater();
        decide(watcher->isError());
    });
}
} // namespace

void decideStore(std::function<void()> done)
{
    Decision &state = decision();
    if (state.secretService.has_value()) {
        done();
        return;
    }
    const bool asking = !state.waiting.empty();
    state.waiting.push_back(std::move(done));
    if (asking)
        return;
    switch (kwalletUse(QProcessEnvironment::systemEnvironment())) {
    case KWalletUse::never:
        decide(true);
        return;
    case KWalletUse::always:
        decide(false);
        return;
    case KWalletUse::ifKwalletdAnswers:
        // Without a session bus there is no kwalletd5 to ask, and QtKeychain, which
        // checks the connection first, takes the Secret Service at once.
        if (!QDBusConnection::sessionBus().isConnected())
            decide(true);
        else
            askKwalletd();
        return;
    }
}

bool secretServiceInUse() { return decision().secretService.value_or(true); }

} // namespace ostrevin::keychain
