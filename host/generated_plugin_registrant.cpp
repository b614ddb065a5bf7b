/*
 * Gives each native plug-in a registrar made for its name. When the registry is a ViewController,
 * the three registrars share one messenger and differ only in that name.
 */
#include "host/generated_plugin_registrant.h"

#include "embedding/plugin_registry.h"
#include "host/app_version_plugin.h"
#include "plugins/device_facts/device_facts_plugin.h"
#include "plugins/secure_store/secure_store_plugin.h"

namespace ostrevin {

void RegisterGeneratedPlugins(PluginRegistry *registry)
{
    DeviceFactsPlugin::registerWith(registry->registrarForPlugin(QStringLiteral("DeviceFactsPlugin")));
    SecureStorePlugin::registerWith(registry->registrarForPlugin(QStringLiteral("SecureStorePlugin")));
    AppVersionPlugin::registerWith(registry->registrarForPlugin(QStringLiteral("AppVersionPlugin")));
}

} // namespace ostrevin
