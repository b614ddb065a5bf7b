#include "app/core/platform/linux/wayland_caps_lock.h"

#include <QGuiApplication>
// Qt 6.4 offers Wayland's seat only through the platform native interface (QPA API).
#include <qpa/qplatformnativeinterface.h>

#include <unistd.h>
#include <wayland-client.h>

namespace ostrevin {

namespace {

// xkb's core modifier "Lock" (index 1 of the eight real modifiers, fixed in every
// keymap); Caps Lock is on while it is locked.
constexpr uint32_t kLockMask = 1U << 1;

void onKeymap(void *, wl_keyboard *, uint32_t, int32_t fd, uint32_t) { close(fd); }
void onEnter(void *, wl_keyboard *, uint32_t, wl_surface *, wl_array *) {}
void onLeave(void *, wl_keyboard *, uint32_t, wl_surface *) {}
void onKey(void *, wl_keyboard *, uint32_t, uint32_t, uint32_t, uint32_t) {}
void onModifiers(void *data, wl_keyboard *, uint32_t, uint32_t, uint32_t, uint32_t locked, uint32_t)
{
    static_cast<WaylandCapsLock *>(data)->setOn((locked & kLockMask) != 0);
}
void onRepeatInfo(void *, wl_keyboard *, int32_t, int32_t) {}

const wl_keyboard_listener kListener{onKeymap, onEnter, onLeave, onKey, onModifiers, onRepeatInfo};

} // namespace

struct WaylandCapsLock::Keyboard {
    wl_keyboard *proxy = nullptr;
    ~Keyboard()
    {
        // No proxy: the seat gave none. No application: at exit its connection is closing.
        if (!proxy || !qGuiApp)
            return;
        if (wl_keyboard_get_version(proxy) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
            wl_keyboard_release(proxy);
        else
            wl_keyboard_destroy(proxy);
    }
};

WaylandCapsLock *WaylandCapsLock::create(QObject *parent)
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return nullptr;
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    auto *seat = native ? static_cast<wl_seat *>(native->nativeResourceForIntegration("wl_seat")) : nullptr;
    if (!seat)
        return nullptr;
    // Created on the seat's event queue, which Qt dispatches on this thread.
    auto keyboard = std::make_unique<Keyboard>();
    keyboard->proxy = wl_seat_get_keyboard(seat);
    if (!keyboard->proxy)
        return nullptr;
    auto *lock = new WaylandCapsLock(std::move(keyboard), parent);
    wl_keyboard_add_listener(lock->m_keyboard->proxy, &kListener, lock);
    return lock;
}

WaylandCapsLock::WaylandCapsLock(std::unique_ptr<Keyboard> keyboard, QObject *parent)
    : CapsLockSource(parent), m_keyboard(std::move(keyboard))
{
}

WaylandCapsLock::~WaylandCapsLock() = default;

} // namespace ostrevin
