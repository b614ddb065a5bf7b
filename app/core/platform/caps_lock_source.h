#pragma once

#include <QObject>

namespace ostrevin {

// Whether Caps Lock is on, as the window system's keyboard state says (never guessed
// from typed letters). Each platform's folder has its reader.
class CapsLockSource : public QObject {
    Q_OBJECT
public:
    bool isOn() const { return m_on; }

signals:
    void changed(bool on);

protected:
    using QObject::QObject;
    // Tells only on a change.
    void setOn(bool on);

private:
    bool m_on = false;
};

// This platform's reader, owned by `parent`; null where the window system gives no lock
// state (the offscreen platform, for one).
CapsLockSource *createCapsLockSource(QObject *parent);

} // namespace ostrevin
