#pragma once

#include "host/instance_channel.h"

#include <QLocalServer>
#include <QLockFile>

class QLocalSocket;

namespace ostrevin {

// One window per user without a session bus: the first process holds a lock file in the
// user's runtime folder and listens on a local socket beside it; a later process finds
// the lock held and sends the first one short request line over the socket.
//
// Only this user reaches the two files: Qt's runtime folder is this user's own, mode 0700
// (on Linux QStandardPaths refuses one that is not), the socket is made for the user
// alone, and each end still asks the kernel who is at the other end.
class LocalInstanceChannel : public InstanceChannel {
    Q_OBJECT
public:
    // `folder`: the user's runtime folder (empty when there is none).
    explicit LocalInstanceChannel(const QString &folder, QObject *parent = nullptr);

    // Unavailable when there is no folder or the lock cannot be made there.
    QCoro::Task<InstanceRole> claim() override;
    QCoro::Task<bool> activateRunning(QVariantMap platformData) override;

    QString socketPath() const { return m_socketPath; }

private:
    void serve(QLocalSocket *socket);
    void readRequest(QLocalSocket *socket);

    QString m_socketPath;
    QLockFile m_lock;
    QLocalServer m_server;
};

} // namespace ostrevin
