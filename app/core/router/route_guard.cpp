#include "app/core/router/route_guard.h"

#include <QStringList>

namespace ostrevin {

bool isSignInFlowPath(const QString &path)
{
    static const QStringList kFlow{QStringLiteral("/login"), QStringLiteral("/register"),
                                   QStringLiteral("/forgot-password"), QStringLiteral("/verify-email")};
    return kFlow.contains(path);
}

std::optional<QString> routeGuard(AuthStatus status, const QString &matchedPath)
{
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
