/*
 * Compares the sign-in status with the matched path and names a redirect only when the two don't
 * fit.
 */
#include "app/core/router/route_guard.h"

#include "app/core/router/route_table.h"

#include <algorithm>

namespace ostrevin {

// The comparison is exact, so it needs the table's own spelling, as matchRoute() returns it;
// "/Login" would not count.
bool isSignInFlowPath(const QString &path)
{
    const QList<Route> &routes = routeTable();
    return std::any_of(routes.begin(), routes.end(),
                       [&](const Route &route) { return route.signInFlow && route.path == path; });
}

std::optional<QString> routeGuard(AuthStatus status, const QString &matchedPath)
{
    // Each target below is a path its own status accepts, so asking again after the redirect gives
    // nothing and no loop arises.
    const bool inFlow = isSignInFlowPath(matchedPath);
    switch (status) {
    case AuthStatus::unknown:
        return matchedPath == QStringLiteral("/splash") ? std::nullopt : std::optional(QStringLiteral("/splash"));
    case AuthStatus::unauthenticated:
        return inFlow ? std::nullopt : std::optional(QStringLiteral("/login"));
    case AuthStatus::authenticated:
        return inFlow || matchedPath == QStringLiteral("/splash") ? std::optional(QStringLiteral("/")) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace ostrevin
