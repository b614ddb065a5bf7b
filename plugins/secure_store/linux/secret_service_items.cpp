/*
 * Turns one SearchItems call for a key into an ItemPresence, and hands the question of whether the
 * service runs to nameHasOwner. Both paths go through sessionBusCall, so the callback is reached
 * even without a session bus.
 */
#include "plugins/secure_store/linux/secret_service_items.h"

#include "plugins/secure_store/keychain_backend.h"
#include "plugins/secure_store/linux/bus_names.h"
#include "plugins/secure_store/linux/session_bus_call.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMap>

namespace ostrevin::keychain {

namespace {
using Attributes = QMap<QString, QString>;

// QtKeychain's libsecret schema stores the key as "user" and the service as "server".
Attributes attributesOf(const QString &key)
{
    return Attributes{{QStringLiteral("user"), key}, {QStringLiteral("server"), kServiceName}};
}
} // namespace

void findItems(const QString &key, std::function<void(ItemPresence)> done)
{
    // QtDBus can put this map type into a message only after it is registered; the static does
    // that once, before the first message is built.
    static const QMetaType registered = qDBusRegisterMetaType<Attributes>();
    Q_UNUSED(registered);
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
    message << QVariant::fromValue(attributesOf(key));
    // D-Bus's own time-out (25 s) ends a call that never gets an answer.
    auto *watcher = new QDBusPendingCallWatcher(sessionBusCall(message));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        // SearchItems answers with two lists of item paths, the unlocked ones first and the locked
        // ones second.
        const QDBusPendingReply<QList<QDBusObjectPath>, QList<QDBusObjectPath>> reply = *watcher;
        if (reply.isError()) {
            const QString name = reply.error().name();
            // Both names mean that nobody took the call. Other errors, such as a time-out or a
            // lost connection, become Unknown, so they are not mistaken for an absent entry.
            const bool noService = name == QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown")
                || name == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner");
            done(ItemPresence{noService ? ItemPresence::NoService : ItemPresence::Unknown, name});
            return;
        }
        // Locked is tested first: one unlocked and one locked match together give Locked.
        if (!reply.argumentAt<1>().isEmpty())
            done(ItemPresence{ItemPresence::Locked, {}});
        else if (!reply.argumentAt<0>().isEmpty())
            done(ItemPresence{ItemPresence::Unlocked, {}});
        else
            done(ItemPresence{ItemPresence::None, {}});
    });
}

void secretServiceRunning(std::function<void(bool)> done)
{
    nameHasOwner(QStringLiteral("org.freedesktop.secrets"), std::move(done));
}

} // namespace ostrevin::keychain
