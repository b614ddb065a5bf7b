#pragma once

#include <QObject>
#include <QQmlEngine>

namespace ostrevin {

class CapsLockSource;

// Whether Caps Lock is on, for the password field's warning. Where the platform gives
// no lock state, it reads as off.
class CapsLock : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool on READ isOn NOTIFY changed)
    // Whether this platform can tell at all.
    Q_PROPERTY(bool supported READ supported CONSTANT)
public:
    explicit CapsLock(QObject *parent = nullptr);

    bool isOn() const;
    bool supported() const { return m_source != nullptr; }

signals:
    void changed();

private:
    CapsLockSource *const m_source; // a child; null where unsupported
};

} // namespace ostrevin
