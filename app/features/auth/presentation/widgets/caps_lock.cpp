#include "app/features/auth/presentation/widgets/caps_lock.h"

#include <QCoreApplication>
#include <QGuiApplication>

#ifdef OSTREVIN_HAVE_WAYLAND_CLIENT
#include "app/features/auth/presentation/widgets/wayland_caps_lock.h"
#endif

#ifdef OSTREVIN_HAVE_XCB_XKB
#include <QtGui/qguiapplication_platform.h>
#define explicit explicit_ // xkb.h names a struct member "explicit"
#include <xcb/xkb.h>
#undef explicit
#endif

namespace ostrevin {

namespace {
#ifdef OSTREVIN_HAVE_XCB_XKB
xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}
#endif
} // namespace

CapsLock::CapsLock(QObject *parent) : QObject(parent)
{
#ifdef OSTREVIN_HAVE_XCB_XKB
    if (xcb_connection_t *connection = x11Connection()) {
        const xcb_query_extension_reply_t *xkb = xcb_get_extension_data(connection, &xcb_xkb_id);
        if (xkb && xkb->present) {
            m_supported = true;
            m_xkbFirstEvent = xkb->first_event;
            // Qt's window system integration selects the XKB state events for its own
            // keymap handling; they pass through here first.
            QCoreApplication::instance()->installNativeEventFilter(this);
        }
    }
#endif
#ifdef OSTREVIN_HAVE_WAYLAND_CLIENT
    if (auto *wayland = m_supported ? nullptr : WaylandCapsLock::create(this)) {
        m_supported = true;
        m_known = true; // the compositor sends the state with the keyboard focus
        connect(wayland, &WaylandCapsLock::changed, this, &CapsLock::set);
    }
#endif
}

CapsLock::~CapsLock()
{
    if (m_supported && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool CapsLock::isOn() const
{
    if (m_supported && !m_known)
        queryOnce();
    return m_on;
}

void CapsLock::queryOnce() const
{
    m_known = true;
#ifdef OSTREVIN_HAVE_XCB_XKB
    // One round trip for the state before the first event: Caps Lock may have been on
    // before the program started.
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;
    const auto cookie = xcb_xkb_get_state(connection, XCB_XKB_ID_USE_CORE_KBD);
    if (xcb_xkb_get_state_reply_t *reply = xcb_xkb_get_state_reply(connection, cookie, nullptr)) {
        m_on = (reply->lockedMods & XCB_MOD_MASK_LOCK) != 0;
        free(reply); // xcb hands out malloc'd replies
    }
#endif
}

bool CapsLock::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
#ifdef OSTREVIN_HAVE_XCB_XKB
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & ~0x80) != m_xkbFirstEvent)
        return false;
    // All XKB events share one event code and carry their kind in the second byte.
    const auto *xkb = reinterpret_cast<const xcb_xkb_state_notify_event_t *>(event);
    if (xkb->xkbType == XCB_XKB_STATE_NOTIFY) {
        m_known = true;
        set((xkb->lockedMods & XCB_MOD_MASK_LOCK) != 0);
    }
#else
    Q_UNUSED(eventType)
    Q_UNUSED(message)
#endif
    return false; // Qt keeps its own keymap current from the same events
}

void CapsLock::set(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    emit changed();
}

} // namespace ostrevin
