#pragma once

namespace ostrevin {
class PluginRegistry;

// Registers the native services, in this order: device facts, secure store, app version.
void RegisterGeneratedPlugins(PluginRegistry *registry);
} // namespace ostrevin
