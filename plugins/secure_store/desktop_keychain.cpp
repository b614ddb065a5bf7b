/*
 * Judges from environment variables alone whether the session is a KDE one that may use KWallet.
 * detect() tries the variables in a fixed order and stops at the first value it recognises; where
 * that means KDE, kdeVersion() narrows it by session version, and mayUseKWallet() reduces the
 * result to yes or no.
 */
#include "plugins/secure_store/desktop_keychain.h"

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
    // The whole value must match: "ubuntu:GNOME" equals none of these names and leaves the
    // decision to the variables below.
    if (current == QStringLiteral("KDE"))
        return kdeVersion(environment);
    if (current == QStringLiteral("GNOME") || current == QStringLiteral("Unity") || current == QStringLiteral("XFCE"))
        return Desktop::Other;

    const QString session = environment.value(QStringLiteral("DESKTOP_SESSION"));
    if (session == QStringLiteral("kde"))
        return kdeVersion(environment);
    // This value carries the version itself, so KDE_SESSION_VERSION is not consulted.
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

bool mayUseKWallet(const QProcessEnvironment &environment) { return detect(environment) != Desktop::Other; }

} // namespace ostrevin::keychain
