/*
 * Sends the message if the session bus is connected, and otherwise returns a call that has already
 * failed.
 */
#include "plugins/secure_store/linux/session_bus_call.h"

#include <QDBusConnection>
#include <QDBusError>

namespace ostrevin::keychain {

QDBusPendingCall sessionBusCall(const QDBusMessage &message)
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected())
        return bus.asyncCall(message);
    // The bus may have recorded no error, so Disconnected then serves as the cause.
    const QDBusError cause = bus.lastError();
    return QDBusPendingCall::fromError(
        cause.isValid() ? cause
                        : QDBusError(QDBusError::Disconnected, QStringLiteral("not connected to the session bus")));
}

} // namespace ostrevin::keychain
