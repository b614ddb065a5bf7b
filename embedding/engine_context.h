#pragma once

#include <QString>

class QQmlEngine;
class QQuickItem;

namespace ostrevin {

class Messenger;

// What the engine hands to App's entry point: the QML engine, the item the root is
// attached to, the messenger to the native services, the platform's initial route
// and the folder of the shipped assets.
struct EngineContext {
    QQmlEngine *engine = nullptr;
    QQuickItem *rootItem = nullptr;
    Messenger *messenger = nullptr;
    QString initialRoute = QStringLiteral("/");
    QString assetsDir;
};

// The exported entry point of App, resolved by name at run time.
using AppEntryPoint = void (*)(EngineContext *);
inline constexpr const char *kAppEntryPointName = "ostrevin_app_main";

} // namespace ostrevin
