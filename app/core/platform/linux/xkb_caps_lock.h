#pragma once

#include "app/core/platform/caps_lock_source.h"

#include <QAbstractNativeEventFilter>

namespace ostrevin {

// Caps Lock on X11: the XKB lock state, read once when made (when the warning first
// asks), then kept current from the XKB state-change events the window system already
// sends.
class XkbCapsLock : public CapsLockSource, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // Owned by `parent`; null unless the program runs on X11 with the XKB extension.
    static XkbCapsLock *create(QObject *parent);
    ~XkbCapsLock() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    XkbCapsLock(quint8 xkbFirstEvent, QObject *parent);

    const quint8 m_xkbFirstEvent;
};

} // namespace ostrevin
