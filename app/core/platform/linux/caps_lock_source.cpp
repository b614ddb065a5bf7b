#include "app/core/platform/caps_lock_source.h"

#ifdef OSTREVIN_HAVE_XCB_XKB
#include "app/core/platform/linux/xkb_caps_lock.h"
#endif
#ifdef OSTREVIN_HAVE_WAYLAND_CLIENT
#include "app/core/platform/linux/wayland_caps_lock.h"
#endif

namespace ostrevin {

// The XKB lock state under X11 (XWayland included), else the compositor's modifiers
// under Wayland. A reader whose library was missing at build time is left out.
CapsLockSource *createCapsLockSource(QObject *parent)
{
#ifdef OSTREVIN_HAVE_XCB_XKB
    if (CapsLockSource *x11 = XkbCapsLock::create(parent))
        return x11;
#endif
#ifdef OSTREVIN_HAVE_WAYLAND_CLIENT
    if (CapsLockSource *wayland = WaylandCapsLock::create(parent))
        return wayland;
#endif
    Q_UNUSED(parent)
    return nullptr;
}

} // namespace ostrevin
