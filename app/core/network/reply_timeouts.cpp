#include "app/core/network/reply_timeouts.h"

#include <QNetworkReply>

#include <algorithm>

namespace ostrevin {

ReplyTimeouts::ReplyTimeouts(QNetworkReply *reply, std::chrono::milliseconds connect, std::chrono::milliseconds receive,
                             QDeadlineTimer deadline)
    : QObject(reply), m_reply(reply)
{
    if (!deadline.isForever()) {
        m_deadline.setSingleShot(true);
        QObject::connect(&m_deadline, &QTimer::timeout, this, [this] { expire(HttpErrorKind::receiveTimeout); });
        m_deadline.start(std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0)));
    }
    m_connect.setSingleShot(true);
    m_receive.setSingleShot(true);
    if (connect.count() > 0) {
        m_connect.setInterval(connect);
        QObject::connect(&m_connect, &QTimer::timeout, this, [this] { expire(HttpErrorKind::connectionTimeout); });
        // Waiting for a free connection counts too.
        m_connect.start();
    }
    if (receive.count() > 0) {
        m_receive.setInterval(receive);
        QObject::connect(&m_receive, &QTimer::timeout, this, [this] { expire(HttpErrorKind::receiveTimeout); });
    }
    // Qt may open a new connection for the same request (after a dropped keep-alive
    // connection, for instance): each attempt gets the full connect time.
    QObject::connect(reply, &QNetworkReply::socketStartedConnecting, this, [this] {
        m_receive.stop();
        if (m_connect.interval() > 0 && !m_expired)
            m_connect.start();
    });
    // Bytes going out prove the connection is open; the receive clock starts only once
    // the whole request is out, so a slow upload never times out.
    QObject::connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64) {
        if (sent > 0)
            connectionOpened();
    });
    QObject::connect(reply, &QNetworkReply::requestSent, this, [this] {
        connectionOpened();
        if (m_receive.interval() > 0 && !m_expired)
            m_receive.start();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, this, &ReplyTimeouts::bytesArrived);
    QObject::connect(reply, &QNetworkReply::readyRead, this, &ReplyTimeouts::bytesArrived);
    QObject::connect(reply, &QNetworkReply::downloadProgress, this, &ReplyTimeouts::bytesArrived);
    QObject::connect(reply, &QNetworkReply::finished, this, [this] {
        m_connect.stop();
        m_receive.stop();
        m_deadline.stop();
    });
}

void ReplyTimeouts::connectionOpened() { m_connect.stop(); }

void ReplyTimeouts::bytesArrived()
{
    connectionOpened();
    if (m_receive.interval() > 0 && !m_expired && !m_reply->isFinished())
        m_receive.start(); // restarts: the pause since the last piece starts now
}

void ReplyTimeouts::expire(HttpErrorKind kind)
{
    if (m_expired || m_reply->isFinished())
        return;
    m_expired = kind;
    m_connect.stop();
    m_receive.stop();
    m_deadline.stop();
    m_reply->abort();
}

} // namespace ostrevin
