#include "host/platform/session_bus_instance.h"

namespace ostrevin {

// macOS has no session bus: the lock file and local socket are the only way.
std::unique_ptr<InstanceChannel> sessionBusInstance() { return nullptr; }

} // namespace ostrevin
