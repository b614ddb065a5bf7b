// The library's entry point: the header map first, then the container with its one
// override, then the root attached to the window.
#include "app/app_runtime.h"
#include "app/core/errors/error_reporting.h"
#include "app/core/platform/binding.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT void ostrevin_app_main(ostrevin::EngineContext *context)
{
    ostrevin::Binding::ensureInitialized(*context);
    // Lives for the rest of the process, like the library itself.
    static auto *runtime = new ostrevin::AppRuntime();
    ostrevin::runDetached(runtime->start());
}
