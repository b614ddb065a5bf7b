/*
 * Keeps the program to one window per session through ownership of a bus name. claim() settles
 * which process holds it; a process that gets Second can call activateRunning() to pass its own
 * startup data to the holder, where the D-Bus slots all lead into raiseWindow(). Window and
 * requests may come in either order: m_activationPending carries a request over until setWindow()
 * supplies the window, and m_startupId is kept with it for the delayed raise.
 */
#include "host/single_instance.h"

#include "host/platform/window_focus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QGuiApplication>
#include <QWindow>

#include <QCoro/QCoroDBusPendingCall>

namespace ostrevin {
namespace {

// org.freedesktop.DBus.RequestName flags and answers.
constexpr uint kDoNotQueue = 4;
constexpr uint kPrimaryOwner = 1;
// The answer when this connection holds the name already, so a repeated claim() by the owner still
// gives First.
constexpr uint kAlreadyOwner = 4;

// The freedesktop activation data: the startup id or activation token that lets the
// running window take focus under a focus-stealing guard.
QVariantMap platformDataOfThisStart()
{
    QVariantMap data;
    if (const QByteArray id = qgetenv("DESKTOP_STARTUP_ID"); !id.isEmpty())
        data.insert(QStringLiteral("desktop-startup-id"), QString::fromUtf8(id));
    if (const QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN"); !token.isEmpty())
        data.insert(QStringLiteral("activation-token"), QString::fromUtf8(token));
    return data;
}

} // namespace

SingleInstance::SingleInstance(QObject *parent) : QObject(parent) {}

QCoro::Task<SingleInstance::Role> SingleInstance::claim()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        co_return Role::NoBus;
    // The object is there before the name, so a second process never finds the name
    // without someone to answer it.
    bus.registerObject(QString::fromLatin1(kObjectPath), this, QDBusConnection::ExportScriptableSlots);

    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    // The flag must stay a uint: QtDBus takes the wire type from the C++ type, and RequestName
    // expects an unsigned 32-bit value.
    request << QString::fromLatin1(kServiceName) << kDoNotQueue;
    const QDBusMessage reply = co_await bus.asyncCall(request);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        bus.unregisterObject(QString::fromLatin1(kObjectPath));
        co_return Role::NoBus;
    }
    const uint answer = reply.arguments().constFirst().toUInt();
    if (answer == kPrimaryOwner || answer == kAlreadyOwner)
        co_return Role::First;
    // Queueing was refused, so the name stays with the other process; this one withdraws its
    // object because no caller will reach it by that name.
    bus.unregisterObject(QString::fromLatin1(kObjectPath));
    co_return Role::Second;
}

QCoro::Task<bool> SingleInstance::activateRunning()
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kServiceName), QString::fromLatin1(kObjectPath),
        QStringLiteral("org.freedesktop.Application"), QStringLiteral("Activate"));
    call << platformDataOfThisStart();
    const QDBusMessage reply = co_await QDBusConnection::sessionBus().asyncCall(call, int(kAnswerTimeout.count()));
    // An expired wait arrives as an error message, just like a refusal by the owner, so both give
    // false.
    co_return reply.type() == QDBusMessage::ReplyMessage;
}

void SingleInstance::setWindow(QWindow *window)
{
    m_window = window;
    if (m_activationPending)
        raiseWindow();
}

void SingleInstance::Activate(const QVariantMap &platformData)
{
    // Qt hands this token on with its activation request.
    const QString token = platformData.value(QStringLiteral("activation-token")).toString();
    if (!token.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
    // Overwritten even when the request brings no id, so that an earlier request's id is not used
    // again.
    m_startupId = platformData.value(QStringLiteral("desktop-startup-id")).toString();
    raiseWindow();
}

void SingleInstance::Open(const QStringList &, const QVariantMap &platformData) { Activate(platformData); }

void SingleInstance::ActivateAction(const QString &, const QVariantList &, const QVariantMap &platformData)
{
    Activate(platformData);
}

void SingleInstance::raiseWindow()
{
    // A start that arrives before the window exists is answered when it appears.
    m_activationPending = !m_window;
    // The QPointer is also null once the window has been destroyed, so a request after that is
    // kept for the next setWindow().
    if (!m_window)
        return;
    // Clears only the minimized bit; a window that was also maximized comes back maximized.
    if (m_window->windowStates() & Qt::WindowMinimized)
        m_window->setWindowStates(m_window->windowStates() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
    focusForActivation(m_window, m_startupId);
}

} // namespace ostrevin
