#pragma once

#include "embedding/plugin_registry.h"

namespace ostrevin {

// Answers "getInfo" on "ostrevin/app_version" with the version and build number the
// program was built with (on macOS, the bundle's).
class AppVersionPlugin {
public:
    static void registerWith(const PluginRegistrar &registrar);
};

} // namespace ostrevin
