#pragma once

#include "app/core/platform/caps_lock_source.h"

#include <memory>

namespace ostrevin {

// Caps Lock on Wayland: the compositor's locked modifiers, through a seat and keyboard
// object of our own; the keyboard is asked for only while the seat says it has one. The
// compositor sends every keyboard of the client the modifier state on keyboard focus
// (also to one made while the window has it) and on each change, so the state is known
// before any key was pressed and follows the Caps Lock key's own press.
class WaylandCapsLock : public CapsLockSource {
    Q_OBJECT
public:
    // Owned by `parent`; null when the program does not run on Wayland.
    static WaylandCapsLock *create(QObject *parent);
    ~WaylandCapsLock() override;

    // The compositor's answer; off until the window first has the keyboard focus.
    using CapsLockSource::setOn;

private:
    struct Keyboard;
    WaylandCapsLock(std::unique_ptr<Keyboard> keyboard, QObject *parent);

    std::unique_ptr<Keyboard> m_keyboard;
};

} // namespace ostrevin
