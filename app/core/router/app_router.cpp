/*
 * Turns locations into a stack of page entries. A location is parsed, matched against the route
 * table and checked by the guard against the current sign-in status; the resulting entry replaces
 * the stack or goes on top, and stackChanged tells the view. A status change runs the guard again
 * on the top page only. The provider at the end feeds the status signal from the auth controller.
 */
#include "app/core/router/app_router.h"

#include "app/core/di/container.h"
#include "app/core/platform/binding.h"
#include "app/core/router/location.h"
#include "app/core/router/route_guard.h"
#include "app/core/router/route_table.h"
#include "app/features/auth/application/auth_controller.h"

#include <QQmlEngine>

namespace ostrevin {

AppRouter::AppRouter(StatusSignal *status, const QString &platformRoute, QObject *parent)
    : QObject(parent), m_status(status)
{
    // The stackChanged emitted during construction finds no listener yet, so a view must read the
    // stack for its first page.
    connect(status, &StatusSignal::changed, this, &AppRouter::refresh);
    navigate(initialLocation(platformRoute), Mode::go);
}

QString AppRouter::initialLocation(const QString &platformRoute)
{
    const Location parsed = Location::parse(platformRoute);
    // A question mark with nothing after it is kept, so such a route never equals "/" below.
    const QString location = parsed.query.isEmpty() && !platformRoute.contains(QLatin1Char('?'))
        ? parsed.path
        : parsed.path + QLatin1Char('?') + parsed.query;
    return location == QStringLiteral("/") ? QStringLiteral("/login") : location;
}

void AppRouter::go(const QString &location) { navigate(location, Mode::go); }

void AppRouter::push(const QString &location) { navigate(location, Mode::push); }

PageEntry AppRouter::entryFor(const QString &location)
{
    const Location parsed = Location::parse(location);
    const auto route = matchRoute(parsed.path);
    // An unknown path still yields an entry with that path as matchedPath, so the guard judges it
    // too.
    if (!route)
        return {location,
                parsed.path,
                QStringLiteral("NotFoundPage.qml"),
                {{QStringLiteral("errorText"), QStringLiteral("no routes for location: %1").arg(location)}}};
    QVariantMap properties;
    if (route->path == QStringLiteral("/verify-email"))
        properties.insert(QStringLiteral("email"), parsed.queryValue(QStringLiteral("email")));
    return {location, route->path, route->page, properties};
}

void AppRouter::navigate(QString location, Mode mode)
{
    const AuthStatus status = m_status ? m_status->value() : AuthStatus::unknown;
    PageEntry entry = entryFor(location);
    // Every target of the guard is a location the same status keeps, so one redirect
    // settles it; the bound only protects against a guard that would loop.
    for (int redirects = 0; redirects < kMaxRedirects; ++redirects) {
        const auto redirect = routeGuard(status, entry.matchedPath);
        if (!redirect)
            break;
        entry = entryFor(*redirect);
        // A redirected push replaces the whole stack: on [A], a push redirected to B leaves [B],
        // not [A, B].
        mode = Mode::go;
    }
    if (mode == Mode::go)
        m_stack = {entry};
    else
        m_stack.append(entry);
    emit stackChanged(mode == Mode::go);
}

void AppRouter::refresh()
{
    if (m_stack.isEmpty() || !m_status)
        return;
    if (const auto redirect = routeGuard(m_status->value(), m_stack.last().matchedPath))
        navigate(*redirect, Mode::go);
}

// An index out of range reads a default entry, which leaves just the prefix.
QString AppRouter::pageUrl(int index) const { return QStringLiteral("qrc:/Ostrevin/") + m_stack.value(index).page; }

QVariantMap AppRouter::pageProperties(int index) const { return m_stack.value(index).properties; }

const di::Provider<std::shared_ptr<AppRouter>> routerProvider("routerProvider", [](di::Ref &ref) {
    auto status = std::make_shared<StatusSignal>();
    // After disposal, status changes no longer reach the router, even while someone still holds
    // it.
    ref.onDispose([status] { status->disconnect(); });
    ref.listen(
        authControllerProvider, [status](const AuthStatePtr *, const AuthStatePtr &next) { status->set(next->status); },
        true);
    auto router = std::make_shared<AppRouter>(status.get(), Binding::context().initialRoute);
    // The status signal lives exactly as long as the router that follows it.
    return std::shared_ptr<AppRouter>(router.get(), [router, status](AppRouter *) mutable {
        // The router goes first, so the signal it is connected to outlives it.
        router.reset();
        status.reset();
    });
});

} // namespace ostrevin
