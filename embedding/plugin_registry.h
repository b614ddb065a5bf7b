#pragma once

#include "embedding/messenger.h"

#include <QString>

namespace ostrevin {

// What a native plug-in receives to register itself: its name and the messenger on
// which it listens.
class PluginRegistrar {
public:
    PluginRegistrar(QString pluginName, Messenger *messenger) : m_name(std::move(pluginName)), m_messenger(messenger) {}
    const QString &pluginName() const { return m_name; }
    Messenger *messenger() const { return m_messenger; }

private:
    QString m_name;
    Messenger *m_messenger;
};

class PluginRegistry {
public:
    virtual ~PluginRegistry() = default;
    virtual PluginRegistrar registrarForPlugin(const QString &pluginName) = 0;
};

} // namespace ostrevin
