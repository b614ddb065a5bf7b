#include "host/single_instance.h"

#include "host/local_instance_channel.h"
#include "host/log_category.h"
#include "host/platform/session_bus_instance.h"
#include "host/platform/window_focus.h"

#include <QStandardPaths>
#include <QWindow>

namespace ostrevin {
namespace {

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

SingleInstance::~SingleInstance() = default;

QCoro::Task<SingleInstance::Role> SingleInstance::claim()
{
    if (std::unique_ptr<InstanceChannel> bus = sessionBusInstance()) {
        if (const Role role = co_await claimThrough(std::move(bus)); role != Role::Unavailable)
            co_return role;
    }
    // Asked only here: without XDG_RUNTIME_DIR, Qt says which folder it uses instead.
    const QString runtimeFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (const Role role = co_await claimThrough(std::make_unique<LocalInstanceChannel>(runtimeFolder));
        role != Role::Unavailable)
        co_return role;
    qCWarning(lcHost, "no other start of the program can be found: this one opens its window");
    m_channel.reset();
    co_return Role::First;
}

QCoro::Task<SingleInstance::Role> SingleInstance::claimThrough(std::unique_ptr<InstanceChannel> channel)
{
    m_channel = std::move(channel);
    connect(m_channel.get(), &InstanceChannel::activationRequested, this, &SingleInstance::activate);
    co_return co_await m_channel->claim();
}

QCoro::Task<bool> SingleInstance::activateRunning()
{
    if (!m_channel)
        co_return false;
    co_return co_await m_channel->activateRunning(platformDataOfThisStart());
}

void SingleInstance::setWindow(QWindow *window)
{
    m_window = window;
    if (m_activationPending)
        raiseWindow();
}

void SingleInstance::activate(const QVariantMap &platformData)
{
    // Qt hands this token on with its activation request.
    const QString token = platformData.value(QStringLiteral("activation-token")).toString();
    if (!token.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
    m_startupId = platformData.value(QStringLiteral("desktop-startup-id")).toString();
    raiseWindow();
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
