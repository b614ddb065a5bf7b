#include "app/core/platform/linux/wayland_caps_lock.h"

#include <QGuiApplication>
// Qt 6.4 offers Wayland's display only through the platform native interface (QPA API).
#include <qpa/qplatformnativeinterface.h>

#include <algorithm>
#include <cstring>
#include <unistd.h>
#include <wayland-client.h>

namespace ostrevin {

namespace {

// xkb's core modifier "Lock" (index 1 of the eight real modifiers, fixed in every
// keymap); Caps Lock is on while it is locked.
constexpr uint32_t kLockMask = 1U << 1;
// Release requests (seat 5, keyboard 3); nothing newer is used.
constexpr uint32_t kSeatVersion = 5;

void onKeymap(void *, wl_keyboard *, uint32_t, int32_t fd, uint32_t) { close(fd); }
void onEnter(void *, wl_keyboard *, uint32_t, wl_surface *, wl_array *) {}
void onLeave(void *, wl_keyboard *, uint32_t, wl_surface *) {}
void onKey(void *, wl_keyboard *, uint32_t, uint32_t, uint32_t, uint32_t) {}
void onModifiers(void *data, wl_keyboard *, uint32_t, uint32_t, uint32_t, uint32_t locked, uint32_t)
{
    static_cast<WaylandCapsLock *>(data)->setOn((locked & kLockMask) != 0);
}
void onRepeatInfo(void *, wl_keyboard *, int32_t, int32_t) {}

const wl_keyboard_listener kKeyboardListener{onKeymap, onEnter, onLeave, onKey, onModifiers, onRepeatInfo};

} // namespace

// A seat object of our own (Qt's already has its listener): only its capabilities tell
// whether it has a keyboard, and asking a seat without one for a keyboard is a protocol
// error that would end the connection. Follows the keyboard as it comes and goes.
struct WaylandCapsLock::Keyboard {
    WaylandCapsLock *owner = nullptr;
    wl_registry *registry = nullptr;
    wl_seat *seat = nullptr;
    uint32_t seatName = 0;
    wl_keyboard *keyboard = nullptr;

    ~Keyboard()
    {
        // No application: at exit its connection is closing.
        if (!qGuiApp)
            return;
        releaseSeat();
        if (registry)
            wl_registry_destroy(registry);
    }

    void releaseSeat()
    {
        releaseKeyboard();
        if (!seat)
            return;
        if (wl_seat_get_version(seat) >= WL_SEAT_RELEASE_SINCE_VERSION)
            wl_seat_release(seat);
        else
            wl_seat_destroy(seat);
        seat = nullptr;
    }

    void releaseKeyboard()
    {
        if (!keyboard)
            return;
        if (wl_keyboard_get_version(keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
            wl_keyboard_release(keyboard);
        else
            wl_keyboard_destroy(keyboard);
        keyboard = nullptr;
        owner->setOn(false);
    }

    static void onGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
    {
        auto *self = static_cast<Keyboard *>(data);
        // The first seat, the one Qt takes for its default input device (or the next
        // one announced after it went).
        if (self->seat || std::strcmp(interface, wl_seat_interface.name) != 0)
            return;
        self->seatName = name;
        self->seat = static_cast<wl_seat *>(
            wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, kSeatVersion)));
        wl_seat_add_listener(self->seat, &kSeatListener, self);
    }

    static void onGlobalRemove(void *data, wl_registry *, uint32_t name)
    {
        auto *self = static_cast<Keyboard *>(data);
        if (self->seat && name == self->seatName)
            self->releaseSeat();
    }

    static void onCapabilities(void *data, wl_seat *seat, uint32_t capabilities)
    {
        auto *self = static_cast<Keyboard *>(data);
        const bool hasKeyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
        if (hasKeyboard && !self->keyboard) {
            self->keyboard = wl_seat_get_keyboard(seat);
            wl_keyboard_add_listener(self->keyboard, &kKeyboardListener, self->owner);
        } else if (!hasKeyboard) {
            self->releaseKeyboard();
        }
    }

    static void onSeatName(void *, wl_seat *, const char *) {}

    static constexpr wl_registry_listener kRegistryListener{onGlobal, onGlobalRemove};
    static constexpr wl_seat_listener kSeatListener{onCapabilities, onSeatName};
};

WaylandCapsLock *WaylandCapsLock::create(QObject *parent)
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return nullptr;
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    auto *display = native ? static_cast<wl_display *>(native->nativeResourceForIntegration("wl_display")) : nullptr;
    if (!display)
        return nullptr;
    auto keyboard = std::make_unique<Keyboard>();
    // On the display's default queue, which Qt dispatches on this thread: the seat and
    // its capabilities arrive with the next events, and the keyboard after them.
    keyboard->registry = wl_display_get_registry(display);
    if (!keyboard->registry)
        return nullptr;
    auto *lock = new WaylandCapsLock(std::move(keyboard), parent);
    lock->m_keyboard->owner = lock;
    wl_registry_add_listener(lock->m_keyboard->registry, &Keyboard::kRegistryListener, lock->m_keyboard.get());
    return lock;
}

WaylandCapsLock::WaylandCapsLock(std::unique_ptr<Keyboard> keyboard, QObject *parent)
    : CapsLockSource(parent), m_keyboard(std::move(keyboard))
{
}

WaylandCapsLock::~WaylandCapsLock() = default;

} // namespace ostrevin
