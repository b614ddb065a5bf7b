#pragma once

#include "embedding/plugin_registry.h"

namespace ostrevin {

// Answers "read", "write" and "delete" on "ostrevin/secure_store". Arguments are a map
// with "key" (and "value" for write); read answers the text or null when the key holds
// nothing. Failures answer an error naming what failed, never the value.
class SecureStorePlugin {
public:
    static void registerWith(const PluginRegistrar &registrar);
};

} // namespace ostrevin
