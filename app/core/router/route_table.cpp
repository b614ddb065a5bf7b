/*
 * Holds the flat list of routes and finds one by its path.
 */
#include "app/core/router/route_table.h"

namespace ostrevin {

const QList<Route> &routeTable()
{
    // Built on the first call and kept until the program ends, so references to it stay valid.
    static const QList<Route> kRoutes{
        {QStringLiteral("/splash"), QStringLiteral("SplashScreen.qml")},
        {QStringLiteral("/login"), QStringLiteral("LoginScreen.qml"), true},
        {QStringLiteral("/register"), QStringLiteral("RegisterScreen.qml"), true},
        {QStringLiteral("/forgot-password"), QStringLiteral("ForgotPasswordScreen.qml"), true},
        {QStringLiteral("/verify-email"), QStringLiteral("VerifyEmailScreen.qml"), true},
        {QStringLiteral("/"), QStringLiteral("HomeScreen.qml")},
    };
    return kRoutes;
}

std::optional<Route> matchRoute(const QString &path)
{
    // The result is a copy with the table's spelling: "/LOGIN" gives a route whose path is
    // "/login". Only whole paths match, so "/login/" finds nothing.
    for (const Route &route : routeTable())
        if (route.path.compare(path, Qt::CaseInsensitive) == 0)
            return route;
    return std::nullopt;
}

} // namespace ostrevin
