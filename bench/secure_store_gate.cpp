/*
 * Takes over the secure store's channel on the host's messenger, keeps the replies to reads of one
 * key in m_held and relays other calls to the plug-in on m_realStore.
 */
#include "bench/secure_store_gate.h"

#include "plugins/secure_store/secure_store_plugin.h"

#include <QVariantMap>

namespace ostrevin::bench {

namespace {
const QString kChannel = QStringLiteral("ostrevin/secure_store");
}

SecureStoreGate::SecureStoreGate(Messenger *hostMessenger, QString heldKey, QObject *parent)
    : QObject(parent), m_heldKey(std::move(heldKey))
{
    SecureStorePlugin::registerWith(PluginRegistrar(QStringLiteral("SecureStorePlugin"), &m_realStore));
    hostMessenger->setHandler(kChannel, [this](const MethodCall &call, MethodReply reply) {
        if (call.method == QLatin1String("read") && call.arguments.toMap().value(QStringLiteral("key")) == m_heldKey) {
            m_held.push_back(std::move(reply));
            return;
        }
        // Copies of a MethodReply share one state, so the callback's copy answers the original
        // call.
        m_realStore.send(kChannel, call, [reply](MethodResult result) { reply.send(std::move(result)); });
    });
}

} // namespace ostrevin::bench
