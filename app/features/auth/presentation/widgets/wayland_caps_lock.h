#pragma once

#include <QObject>

#include <memory>

namespace ostrevin {

// The compositor's Caps Lock state on Wayland, through a keyboard object of our own on
// Qt's seat: the compositor sends every keyboard of the client the modifier state on
// keyboard focus and on each change, so the state is known as soon as the window has
// the focus, before any key was pressed, and follows the Caps Lock key's own press.
class WaylandCapsLock : public QObject {
    Q_OBJECT
public:
    // Owned by `parent`; null when the program does not run on Wayland.
    static WaylandCapsLock *create(QObject *parent);
    ~WaylandCapsLock() override;

    bool isOn() const { return m_on; }
    void set(bool on);

signals:
    void changed(bool on);

private:
    struct Keyboard;
    WaylandCapsLock(std::unique_ptr<Keyboard> keyboard, QObject *parent);

    std::unique_ptr<Keyboard> m_keyboard;
    bool m_on = false;
};

} // namespace ostrevin
