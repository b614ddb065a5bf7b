// Caps Lock on macOS: the alpha-shift bit of the window server's modifier state, read
// through Core Graphics. Not built or tested on Linux.
#include "app/core/platform/caps_lock_source.h"

#include <QEvent>
#include <QGuiApplication>

#include <CoreGraphics/CGEventSource.h>
#include <CoreGraphics/CGEventTypes.h>

namespace ostrevin {

namespace {
// Read when made (Caps Lock may have been on before the program started), again at
// every key event to a window (Qt sends one for Caps Lock itself), and when the
// application becomes active again (it may have been pressed in another one).
class MacCapsLock : public CapsLockSource {
public:
    explicit MacCapsLock(QObject *parent) : CapsLockSource(parent)
    {
        read();
        qGuiApp->installEventFilter(this);
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                read();
        });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The window's copy only: the same event then travels on to the focused item.
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched->isWindowType())
            read();
        return false;
    }

private:
    void read()
    {
        const CGEventFlags flags = CGEventSourceFlagsState(kCGEventSourceStateCombinedSessionState);
        setOn((flags & kCGEventFlagMaskAlphaShift) != 0);
    }
};
} // namespace

// Only under the window server's own platform: the offscreen one (tests) has no
// keyboard of its own, as on Linux.
CapsLockSource *createCapsLockSource(QObject *parent)
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("cocoa"))
        return nullptr;
    return new MacCapsLock(parent);
}

} // namespace ostrevin
