#include "host/local_instance_channel.h"

#include "host/activation_request.h"
#include "host/log_category.h"
#include "host/platform/peer_user.h"

#include <QLocalSocket>
#include <QTimer>

#include <QCoro/QCoroLocalSocket>
#include <QCoro/QCoroTimer>

namespace ostrevin {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kLockName = "/hu.ostrevin.desktop.lock";
constexpr auto kSocketName = "/hu.ostrevin.desktop.socket";
// While the first has the lock but is not listening yet, a later start asks again.
constexpr std::chrono::milliseconds kConnectRetry{100};

std::chrono::milliseconds until(Clock::time_point deadline)
{
    return std::max(std::chrono::milliseconds{0},
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
}

} // namespace

LocalInstanceChannel::LocalInstanceChannel(const QString &folder, QObject *parent)
    : InstanceChannel(parent), m_socketPath(folder.isEmpty() ? QString() : folder + QLatin1String(kSocketName)),
      m_lock(folder.isEmpty() ? QString() : folder + QLatin1String(kLockName))
{
    // Stale only when its process is gone (a crash): never by its age, as the first
    // process holds it for as long as its window is open.
    m_lock.setStaleLockTime(0);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

QCoro::Task<InstanceRole> LocalInstanceChannel::claim()
{
    if (m_socketPath.isEmpty())
        co_return InstanceRole::Unavailable;
    if (!m_lock.tryLock(0)) {
        if (m_lock.error() == QLockFile::LockFailedError)
            co_return InstanceRole::Second;
        qCWarning(lcHost, "the lock of the running program's window could not be made (error %d)", int(m_lock.error()));
        co_return InstanceRole::Unavailable;
    }
    // A socket file left by a first process that crashed; only the lock's holder may
    // remove it, or a second start could take the socket of a first that runs.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server.listen(m_socketPath))
        qCWarning(lcHost).noquote() << QStringLiteral("later starts cannot reach this window:")
                                    << m_server.errorString();
    co_return InstanceRole::First;
}

void LocalInstanceChannel::serve(QLocalSocket *socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!peerIsThisUser(socket->socketDescriptor())) {
        qCWarning(lcHost, "a request to raise the window came from another user; it was refused");
        socket->abort();
        socket->deleteLater();
        return;
    }
    // A peer gets one short line and a few seconds to send it, and nothing more is read.
    socket->setReadBufferSize(kMaxActivationRequest);
    QTimer::singleShot(kInstanceAnswerTimeout, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { readRequest(socket); });
    readRequest(socket);
}

void LocalInstanceChannel::readRequest(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() >= kMaxActivationRequest) {
            qCWarning(lcHost, "a request to raise the window was too long; it was refused");
            socket->abort();
            socket->deleteLater();
        }
        return;
    }
    const std::optional<QVariantMap> platformData = parseActivationRequest(socket->readLine(kMaxActivationRequest + 1));
    if (!platformData) {
        qCWarning(lcHost, "a request to raise the window was not understood; it was refused");
        socket->abort();
        socket->deleteLater();
        return;
    }
    disconnect(socket, &QLocalSocket::readyRead, socket, nullptr);
    socket->write(kActivationAnswer);
    socket->disconnectFromServer();
    emit activationRequested(*platformData);
}

QCoro::Task<bool> LocalInstanceChannel::activateRunning(QVariantMap platformData)
{
    const Clock::time_point deadline = Clock::now() + kInstanceAnswerTimeout;
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(m_socketPath);
        if (socket.state() == QLocalSocket::ConnectingState)
            co_await qCoro(socket).waitForConnected(until(deadline));
        if (socket.state() == QLocalSocket::ConnectedState)
            break;
        socket.abort();
        if (until(deadline).count() == 0)
            co_return false;
        co_await QCoro::sleepFor(std::min(kConnectRetry, until(deadline)));
    }
    if (!peerIsThisUser(socket.socketDescriptor())) {
        qCWarning(lcHost, "the socket of the running program belongs to another user");
        co_return false;
    }
    socket.write(encodeActivationRequest(platformData));
    const QByteArray answer(kActivationAnswer);
    while (!socket.canReadLine() && socket.bytesAvailable() < answer.size()) {
        if (socket.state() != QLocalSocket::ConnectedState || until(deadline).count() == 0)
            co_return false;
        co_await qCoro(socket).waitForReadyRead(until(deadline));
    }
    co_return socket.readLine(answer.size() + 1) == answer;
}

} // namespace ostrevin
