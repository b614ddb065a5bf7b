#include "plugins/secure_store/linux/desktop_keychain.h"

#include "plugins/secure_store/linux/bus_names.h"

#include <optional>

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
        return KWalletUse::ifRunning;
    case Desktop::Other:
        break;
    }
    return KWalletUse::never;
}

namespace {
std::optional<bool> &decided()
{
    static std::optional<bool> secretService;
    return secretService;
}
} // namespace

void decideStore(std::function<void()> done)
{
    if (decided()) {
        done();
        return;
    }
    switch (kwalletUse(QProcessEnvironment::systemEnvironment())) {
    case KWalletUse::never:
        decided() = true;
        done();
        return;
    case KWalletUse::always:
        decided() = false;
        done();
        return;
    case KWalletUse::ifRunning:
        break;
    }
    nameHasOwner(QStringLiteral("org.kde.kwalletd5"), [done = std::move(done)](bool running) {
        // QtKeychain falls back to libsecret when kwalletd5 is not there.
        if (!decided())
            decided() = !running;
        done();
    });
}

bool secretServiceInUse() { return decided().value_or(true); }

} // namespace ostrevin::keychain
