/*
 * Registers the real plug-ins on m_real and puts forwarding handlers on the host's messenger in
 * their place. A call is either held or sent on to m_real, whose result goes back through the
 * original reply.
 */
#include "bench/native_services_tap.h"

#include "bench/clock.h"
#include "host/generated_plugin_registrant.h"

#include <QVariantMap>

namespace ostrevin::bench {

NativeServicesTap::NativeServicesTap(Messenger *hostMessenger, QObject *parent) : QObject(parent)
{
    RegisterGeneratedPlugins(this);
    for (const QString channel : {QStringLiteral("ostrevin/device_facts"), QStringLiteral("ostrevin/secure_store"),
                                  QStringLiteral("ostrevin/app_version")}) {
        hostMessenger->setHandler(channel, [this, channel](const MethodCall &call, MethodReply reply) {
            const QString key = call.arguments.toMap().value(QStringLiteral("key")).toString();
            // An empty m_heldKey holds nothing. A held call is neither forwarded nor reported.
            if (call.method == QLatin1String("read") && !m_heldKey.isEmpty() && key == m_heldKey) {
                m_held.push_back(std::move(reply));
                return;
            }
            const QString what = channel + QLatin1Char(' ') + call.method
                + (key.isEmpty() ? QString() : QLatin1Char(' ') + key);
            // The measured time includes the queued trips through m_real, there and back.
            const std::int64_t start = monotonicNs();
            m_real.send(channel, call, [this, reply, what, start](MethodResult result) {
                if (m_report)
                    m_report(what, start, monotonicNs());
                reply.send(std::move(result));
            });
        });
    }
}

PluginRegistrar NativeServicesTap::registrarForPlugin(const QString &pluginName)
{
    // Handing out m_real keeps the plug-ins from taking the channels on the host's messenger.
    return PluginRegistrar(pluginName, &m_real);
}

} // namespace ostrevin::bench
