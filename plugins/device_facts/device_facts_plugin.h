#pragma once

#include "embedding/plugin_registry.h"

#include <QVariantMap>

namespace ostrevin {

// Answers "getFacts" on "ostrevin/device_facts" with the machine's own facts:
// platform, osName, release and model.
class DeviceFactsPlugin {
public:
    static void registerWith(const PluginRegistrar &registrar);
    static QVariantMap facts();
};

} // namespace ostrevin
