#include "app/core/platform/linux/xkb_caps_lock.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#define explicit explicit_ // xkb.h names a struct member "explicit"
#include <xcb/xkb.h>
#undef explicit

namespace ostrevin {

namespace {
xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}
} // namespace

XkbCapsLock *XkbCapsLock::create(QObject *parent)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return nullptr;
    const xcb_query_extension_reply_t *xkb = xcb_get_extension_data(connection, &xcb_xkb_id);
    if (!xkb || !xkb->present)
        return nullptr;
    return new XkbCapsLock(xkb->first_event, parent);
}

XkbCapsLock::XkbCapsLock(quint8 xkbFirstEvent, QObject *parent) : CapsLockSource(parent), m_xkbFirstEvent(xkbFirstEvent)
{
    // One round trip for the state before the first event: Caps Lock may have been on
    // before the program started.
    xcb_connection_t *connection = x11Connection();
    const auto cookie = xcb_xkb_get_state(connection, XCB_XKB_ID_USE_CORE_KBD);
    if (xcb_xkb_get_state_reply_t *reply = xcb_xkb_get_state_reply(connection, cookie, nullptr)) {
        setOn((reply->lockedMods & XCB_MOD_MASK_LOCK) != 0);
        free(reply); // xcb hands out malloc'd replies
    }
    // Qt's window system integration selects the XKB state events for its own keymap
    // handling; they pass through here first.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XkbCapsLock::~XkbCapsLock()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool XkbCapsLock::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & ~0x80) != m_xkbFirstEvent)
        return false;
    // All XKB events share one event code and carry their kind in the second byte.
    const auto *xkb = reinterpret_cast<const xcb_xkb_state_notify_event_t *>(event);
    if (xkb->xkbType == XCB_XKB_STATE_NOTIFY)
        setOn((xkb->lockedMods & XCB_MOD_MASK_LOCK) != 0);
    return false; // Qt keeps its own keymap current from the same events
}

} // namespace ostrevin
