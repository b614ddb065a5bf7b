#pragma once

#include "embedding/engine_context.h"

namespace ostrevin {

// The library's link to the engine that loaded it: the messenger to the native
// services, the QML engine and the root item. Initialised once by the entry point
// before any native service is called (tests initialise it with their own).
class Binding {
public:
    static void ensureInitialized(const EngineContext &context);
    static const EngineContext &context();
    static Messenger *messenger() { return context().messenger; }
};

} // namespace ostrevin
