#pragma once

#include "embedding/messenger.h"
#include "embedding/plugin_registry.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <vector>

namespace ostrevin::bench {

// Stands between App and the real native services on the host's messenger: the real
// plug-ins listen on a messenger of the tap's own and every call is passed on to them
// unchanged (one more turn of the loop each way). The tap can report each call with
// its duration, and can hold back the answer to reading one key of the secure store,
// so that App stays on the screen it shows while it waits (the splash).
class NativeServicesTap : public QObject, private PluginRegistry {
    Q_OBJECT
public:
    using Report = std::function<void(const QString &what, std::int64_t startNs, std::int64_t endNs)>;

    explicit NativeServicesTap(Messenger *hostMessenger, QObject *parent = nullptr);

    void holdRead(const QString &key) { m_heldKey = key; }
    void report(Report report) { m_report = std::move(report); }

private:
    PluginRegistrar registrarForPlugin(const QString &pluginName) override;

    Messenger m_real;
    QString m_heldKey;
    Report m_report;
    std::vector<MethodReply> m_held; // answered (with an error) when the tap goes
};

} // namespace ostrevin::bench
