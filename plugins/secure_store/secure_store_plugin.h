#pragma once

#include "embedding/plugin_registry.h"

#include <chrono>

namespace ostrevin {

// Answers "read", "write" and "delete" on "ostrevin/secure_store". Arguments are a map
// with "key" (and "value" for write); read answers the text or null when the key holds
// nothing. Failures answer an error naming what failed, never the value: "locked" when
// an entry may be there but cannot be read, "timeout" when the keychain has not answered
// in time, and "waiting" for every call made until that late answer arrives; after it
// the keychain is used again. "settled" (no arguments) is never refused: it answers once
// that late answer has come and what it called for has run (at once, in turn, if none
// is awaited), so that a caller can learn what a call reported as failed did in the end.
class SecureStorePlugin {
public:
    static void registerWith(const PluginRegistrar &registrar);
    // `jobTimeout`: how long one keychain operation may take once it has started.
    static void registerWith(const PluginRegistrar &registrar, std::chrono::milliseconds jobTimeout);
};

} // namespace ostrevin
