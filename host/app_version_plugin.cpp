/*
 * Answers the version query over the messenger, on macOS from the running bundle's property list,
 * elsewhere from strings fixed at compile time. Both branches fill the same two keys, so the asker
 * needs no platform case.
 */
#include "host/app_version_plugin.h"

#include <QVariantMap>

#ifdef Q_OS_MACOS
#include <CoreFoundation/CoreFoundation.h>
#endif

namespace ostrevin {

namespace {
#ifdef Q_OS_MACOS
QString bundleString(CFStringRef key)
{
    const auto value = CFBundleGetValueForInfoDictionaryKey(CFBundleGetMainBundle(), key);
    // An absent key gives null and a property list value need not be a string; both read as an
    // empty string. The value is borrowed, so it is not released.
    if (!value || CFGetTypeID(value) != CFStringGetTypeID())
        return {};
    return QString::fromCFString(static_cast<CFStringRef>(value));
}
#endif

QVariantMap versionInfo()
{
#ifdef Q_OS_MACOS
    return {{QStringLiteral("version"), bundleString(CFSTR("CFBundleShortVersionString"))},
            {QStringLiteral("buildNumber"), bundleString(CFSTR("CFBundleVersion"))}};
#else
    return {{QStringLiteral("version"), QStringLiteral(OSTREVIN_VERSION)},
            {QStringLiteral("buildNumber"), QStringLiteral(OSTREVIN_BUILD_NUMBER)}};
#endif
}
} // namespace

void AppVersionPlugin::registerWith(const PluginRegistrar &registrar)
{
    registrar.messenger()->setHandler(
        QStringLiteral("ostrevin/app_version"),
        answeringOneMethod(QStringLiteral("getInfo"), [] { return QVariant(versionInfo()); }));
}

} // namespace ostrevin
