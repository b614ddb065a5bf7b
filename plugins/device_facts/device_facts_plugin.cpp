/*
 * Gathers four descriptive strings about the machine into one map and offers it on a message
 * channel, through a handler that calls facts() when asked. Platform and system name are fixed at
 * compile time; release and model are read at run time.
 */
#include "plugins/device_facts/device_facts_plugin.h"

#include <QFile>
#include <QSysInfo>

#ifdef Q_OS_MACOS
#include <sys/sysctl.h>
#endif

namespace ostrevin {

namespace {
QString hardwareModel()
{
#ifdef Q_OS_MACOS
    char buffer[256] = {};
    size_t size = sizeof buffer;
    if (sysctlbyname("hw.model", buffer, &size, nullptr, 0) == 0)
        return QString::fromUtf8(buffer);
    return {};
#else
    QFile file(QStringLiteral("/sys/class/dmi/id/product_name"));
    // A machine without DMI data has no such file; its model is then an empty string.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
#endif
}

QString osRelease()
{
    // The distribution's release where it has one, else the kernel's.
    const QString release = QSysInfo::productVersion();
    // QSysInfo returns this literal word when it finds no version, as on distributions without
    // numbered releases.
    return release == QStringLiteral("unknown") ? QSysInfo::kernelVersion() : release;
}
} // namespace

QVariantMap DeviceFactsPlugin::facts()
{
#ifdef Q_OS_MACOS
    const QString platform = QStringLiteral("macos"), osName = QStringLiteral("macOS");
#else
    const QString platform = QStringLiteral("linux"), osName = QStringLiteral("Linux");
#endif
    return {{QStringLiteral("platform"), platform},
            {QStringLiteral("osName"), osName},
            {QStringLiteral("release"), osRelease()},
            {QStringLiteral("model"), hardwareModel()}};
}

void DeviceFactsPlugin::registerWith(const PluginRegistrar &registrar)
{
    registrar.messenger()->setHandler(QStringLiteral("ostrevin/device_facts"),
                                      answeringOneMethod(QStringLiteral("getFacts"), [] { return QVariant(facts()); }));
}

} // namespace ostrevin
