#pragma once

#include "embedding/engine_context.h"
#include "embedding/messenger.h"
#include "embedding/plugin_registry.h"

#include <QObject>

#include <memory>

class QQmlEngine;
class QQuickItem;

namespace ostrevin {

class QtQuickTypesForAccessibility;

// Owns the QML engine, the Qt Quick view that is placed in the main window, and the
// messenger on which the native plug-ins listen. Making it starts the engine: on the
// next turn of the event loop it loads App and runs App's entry point, so whoever makes
// it registers the plug-ins first, in the same turn.
class ViewController : public QObject, public PluginRegistry {
    Q_OBJECT
public:
    explicit ViewController(QObject *parent = nullptr);
    ~ViewController() override;

    QQuickItem *view() const { return m_view.get(); }
    QQmlEngine *engine() const { return m_engine.get(); }
    Messenger *messenger() { return &m_messenger; }

    PluginRegistrar registrarForPlugin(const QString &pluginName) override;

signals:
    // App could not be loaded; the message says what was missing.
    void engineFailed(const QString &message);

private:
    void runApp();

    Messenger m_messenger;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QtQuickTypesForAccessibility> m_accessibleTypes;
    std::unique_ptr<QQuickItem> m_view;
    EngineContext m_context;
};

} // namespace ostrevin
