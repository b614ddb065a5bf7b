/*
 * Settles which process is first by claiming a name on the session bus. claim exports this object,
 * asks for the name and reads the role from the answer; a process told it is second can then call
 * Activate on the owner. In the owner, the three slots all end in activationRequested.
 */
#include "host/platform/linux/bus_instance_channel.h"

#include "host/platform/session_bus_instance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>

#include <QCoro/QCoroDBusPendingCall>

namespace ostrevin {
namespace {

// org.freedesktop.DBus.RequestName flags and answers.
constexpr uint kDoNotQueue = 4;
constexpr uint kPrimaryOwner = 1;
constexpr uint kAlreadyOwner = 4;

} // namespace

std::unique_ptr<InstanceChannel> sessionBusInstance() { return std::make_unique<BusInstanceChannel>(); }

QCoro::Task<InstanceRole> BusInstanceChannel::claim()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        co_return InstanceRole::Unavailable;
    // The object is there before the name, so a second process never finds the name
    // without someone to answer it.
    bus.registerObject(QString::fromLatin1(kObjectPath), this, QDBusConnection::ExportScriptableSlots);

    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    // Without the flag the bus would queue this process and make it owner once the first left,
    // though it had already taken the second's role.
    request << QString::fromLatin1(kServiceName) << kDoNotQueue;
    const QDBusMessage reply = co_await bus.asyncCall(request);
    // An error reply or an empty one does not tell who owns the name, so the object is withdrawn.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        bus.unregisterObject(QString::fromLatin1(kObjectPath));
        co_return InstanceRole::Unavailable;
    }
    const uint answer = reply.arguments().constFirst().toUInt();
    // Already owner means this same connection holds the name from an earlier claim. When another
    // process holds it, the bus answers 3, which falls through to Second.
    if (answer == kPrimaryOwner || answer == kAlreadyOwner)
        co_return InstanceRole::First;
    bus.unregisterObject(QString::fromLatin1(kObjectPath));
    co_return InstanceRole::Second;
}

QCoro::Task<bool> BusInstanceChannel::activateRunning(QVariantMap platformData)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kServiceName), QString::fromLatin1(kObjectPath),
        QStringLiteral("org.freedesktop.Application"), QStringLiteral("Activate"));
    call << platformData;
    // D-Bus's own 25 s would leave the user waiting in silence.
    const QDBusMessage reply = co_await QDBusConnection::sessionBus().asyncCall(call,
                                                                                int(kInstanceAnswerTimeout.count()));
    // What the reply carries is ignored; an error, the 3000 ms timeout included, gives false.
    co_return reply.type() == QDBusMessage::ReplyMessage;
}

void BusInstanceChannel::Activate(const QVariantMap &platformData) { emit activationRequested(platformData); }

// The URIs are dropped: opening comes down to a plain activation.
void BusInstanceChannel::Open(const QStringList &, const QVariantMap &platformData) { Activate(platformData); }

void BusInstanceChannel::ActivateAction(const QString &, const QVariantList &, const QVariantMap &platformData)
{
    Activate(platformData);
}

} // namespace ostrevin
