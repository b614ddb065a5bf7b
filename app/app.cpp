/*
 * Gives the root view its router and notice host, looked up in the provider scope once QML has set
 * the object's properties.
 */
#include "app/app.h"

#include "app/core/di/provider_scope.h"
#include "app/core/errors/error_reporting.h"
#include "app/core/notices/notice_host.h"
#include "app/core/router/app_router.h"

namespace ostrevin {

void PelmarkAppState::componentComplete()
{
    ProviderScope *scope = ProviderScope::of(this);
    if (!scope)
        return;
    m_notices = scope->notices();
    try {
        // Watched once: nothing ever replaces the router during a run.
        m_router = scope->container().read(routerProvider).get();
        QQmlEngine::setObjectOwnership(m_router, QQmlEngine::CppOwnership);
    } catch (...) {
        reportUnhandled(std::current_exception());
    }
    // Sent even when reading the router failed, so bindings still pick up the notice host.
    emit ready();
}

} // namespace ostrevin
