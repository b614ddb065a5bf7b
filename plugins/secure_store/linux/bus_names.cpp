/*
 * Asks the bus daemon itself whether a name has an owner; going through sessionBusCall means that
 * a missing connection also ends in an answer.
 */
#include "plugins/secure_store/linux/bus_names.h"

#include "plugins/secure_store/linux/session_bus_call.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace ostrevin::keychain {

void nameHasOwner(const QString &name, std::function<void(bool)> done)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    message << name;
    auto *watcher = new QDBusPendingCallWatcher(sessionBusCall(message));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, done = std::move(done)] {
        // The watcher is still emitting its signal here, so it is deleted only once control is
        // back in the event loop.
        watcher->deleteLater();
        const QDBusPendingReply<bool> owned = *watcher;
        done(owned.isValid() && owned.value());
    });
}

} // namespace ostrevin::keychain
