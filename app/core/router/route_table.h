#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace ostrevin {

// One flat route: a path, the QML page that shows it, and whether it belongs to the
// sign-in flow (where the guard keeps signed-out users, and from where it sends
// signed-in users home).
struct Route {
    QString path;
    QString page; // file name in the module, e.g. "LoginScreen.qml"
    bool signInFlow = false;
};

// The routes in their order; the only list of them.
const QList<Route> &routeTable();

// The route whose path equals `path`, letter case aside.
std::optional<Route> matchRoute(const QString &path);

} // namespace ostrevin
