#pragma once

#include <QDBusMessage>
#include <QDBusPendingCall>

namespace ostrevin::keychain {

// Sends `message` on the session bus; the call always finishes. Where this process has
// no connection to the session bus, QDBusConnection::asyncCall returns a call that never
// finishes, and a watcher on it never hears a thing: here such a call fails instead, with
// the bus's own error, and its watcher hears of it on the event loop.
QDBusPendingCall sessionBusCall(const QDBusMessage &message);

} // namespace ostrevin::keychain
