#pragma once

#include <QObject>

namespace ostrevin {

// Whether Caps Lock is on, as the window system's keyboard state says (never guessed
// from typed letters). Each platform's folder has its reader.
class CapsLockSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isOn() const = 0;

signals:
    // Only on a change.
    void changed(bool on);
};

// This platform's reader, owned by `parent`; null where the window system gives no lock
// state (the offscreen platform, for one).
CapsLockSource *createCapsLockSource(QObject *parent);

} // namespace ostrevin
