#pragma once

#include "host/instance_channel.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QWindow;

namespace ostrevin {

// One window per user. The first process shows it and raises it when the user starts
// the program again; a later process asks the first to do so and ends, before it has
// touched the keychain (two processes would each make a device id on a first run).
// The starts meet on the session bus where the desktop has one, else through a lock
// file and a local socket in the user's runtime folder.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    using Role = InstanceRole;
    static constexpr std::chrono::milliseconds kAnswerTimeout = kInstanceAnswerTimeout;

    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // First or Second. A process that can reach no other (no bus, no runtime folder)
    // is the first.
    QCoro::Task<Role> claim();
    // Asks the first process to raise its window; true when it answered in time.
    QCoro::Task<bool> activateRunning();

    void setWindow(QWindow *window);

private:
    void activate(const QVariantMap &platformData);
    void raiseWindow();
    QCoro::Task<Role> claimThrough(std::unique_ptr<InstanceChannel> channel);

    std::unique_ptr<InstanceChannel> m_channel;
    QPointer<QWindow> m_window;
    QString m_startupId;
    bool m_activationPending = false;
};

} // namespace ostrevin
