#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include <chrono>

class QWindow;

namespace ostrevin {

// One window per user session. The first process owns the name `hu.ostrevin.desktop` on
// the session bus and answers org.freedesktop.Application.Activate by raising its window;
// a later process finds the name taken, asks the owner to activate and ends, before it
// has touched the keychain (two processes would each make a device id on a first run).
class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    static constexpr auto kServiceName = "hu.ostrevin.desktop";
    static constexpr auto kObjectPath = "/hu/ostrevin/desktop";

    enum class Role { First, Second, NoBus };

    explicit SingleInstance(QObject *parent = nullptr);

    // Asks the bus for the name without waiting in line. First: this process owns it.
    // Second: another process does. NoBus: there is no session bus to ask.
    QCoro::Task<Role> claim();
    // A running window answers at once; one that has not within this is stopped or hung
    // (D-Bus's own 25 s would leave the user waiting in silence).
    static constexpr std::chrono::milliseconds kAnswerTimeout{3000};

    // Asks the owner of the name to raise its window; true when it answered in time.
    QCoro::Task<bool> activateRunning();

    void setWindow(QWindow *window);

public slots:
    Q_SCRIPTABLE void Activate(const QVariantMap &platformData);
    Q_SCRIPTABLE void Open(const QStringList &uris, const QVariantMap &platformData);
    Q_SCRIPTABLE void ActivateAction(const QString &name, const QVariantList &parameter,
                                     const QVariantMap &platformData);

private:
    void raiseWindow();

    QPointer<QWindow> m_window;
    QString m_startupId;
    bool m_activationPending = false;
};

} // namespace ostrevin
