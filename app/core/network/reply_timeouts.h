#pragma once

#include "app/core/network/http_error.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>

class QNetworkReply;

namespace ostrevin {

// Watches one reply and aborts it when the connection does not open in time
// (connect time-out) or when the answer does not begin, or pauses between two pieces
// of its body, for too long (receive time-out), or when the whole exchange passes its
// deadline (also a receive time-out: a backend that trickles a byte at a time must not
// keep the user waiting for ever). Lives as a child of the reply. A zero or negative
// time-out is off, as is a deadline that never expires.
class ReplyTimeouts : public QObject {
public:
    ReplyTimeouts(QNetworkReply *reply, std::chrono::milliseconds connect, std::chrono::milliseconds receive,
                  QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

    // The time-out that aborted the reply, if one did.
    std::optional<HttpErrorKind> expired() const { return m_expired; }

private:
    void connectionOpened();
    void bytesArrived();
    void expire(HttpErrorKind kind);

    QNetworkReply *m_reply;
    QTimer m_connect;
    QTimer m_receive;
    QTimer m_deadline;
    std::optional<HttpErrorKind> m_expired;
};

} // namespace ostrevin
