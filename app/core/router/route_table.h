#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace ostrevin {

// One flat route: a path and the QML page that shows it.
struct Route {
    QString path;
    QString page; // file name in the module, e.g. "LoginScreen.qml"
};

// The routes in their order.
const QList<Route> &routeTable();

// The route whose path equals `path`, letter case aside.
std::optional<Route> matchRoute(const QString &path);

} // namespace ostrevin
