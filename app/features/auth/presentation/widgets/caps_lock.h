#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QQmlEngine>

namespace ostrevin {

// Whether Caps Lock is on, as the platform's keyboard state says (never guessed from
// typed letters). On X11 it is the XKB lock state: read once when first asked, then
// kept current from the XKB state-change events the window system already sends. On
// Wayland it is the compositor's locked modifiers (WaylandCapsLock). Where the platform
// gives no lock state, it reads as off.
class CapsLock : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool on READ isOn NOTIFY changed)
    // Whether this platform can tell at all.
    Q_PROPERTY(bool supported READ supported CONSTANT)
public:
    explicit CapsLock(QObject *parent = nullptr);
    ~CapsLock() override;

    bool isOn() const;
    bool supported() const { return m_supported; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    void changed();

private:
    void set(bool on);
    void queryOnce() const;

    bool m_supported = false;
    mutable bool m_known = false;
    mutable bool m_on = false;
    quint8 m_xkbFirstEvent = 0;
};

} // namespace ostrevin
