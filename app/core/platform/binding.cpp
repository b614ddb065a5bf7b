/*
 * Keeps one context in a function-local static, built on first use and overwritten by each
 * ensureInitialized call.
 */
#include "app/core/platform/binding.h"

namespace ostrevin {

namespace {
EngineContext &current()
{
    static EngineContext context;
    return context;
}
} // namespace

void Binding::ensureInitialized(const EngineContext &context) { current() = context; }

const EngineContext &Binding::context() { return current(); }

} // namespace ostrevin
