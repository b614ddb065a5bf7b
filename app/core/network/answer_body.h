#pragma once

#include <QByteArray>
#include <QObject>

class QNetworkReply;

namespace ostrevin {

// The largest answer read. A sign-in answer is under 10 KB; anything near this is not
// an answer of this backend, and holding it would only cost memory.
inline constexpr qint64 kMaxAnswerBytes = qint64{4} * 1024 * 1024;

// Collects one reply's body as it arrives and aborts the reply as soon as the declared
// length or the bytes received pass `limit`, so an oversized answer is never held
// whole. Lives as a child of the reply.
class AnswerBody : public QObject {
public:
    AnswerBody(QNetworkReply *reply, qint64 limit);

    // Whether the answer was cut for its size.
    bool tooLarge() const { return m_tooLarge; }
    // What arrived, including what is still buffered in the reply.
    QByteArray take();

private:
    void checkDeclaredLength();
    void readArrived();
    void cut();

    QNetworkReply *m_reply;
    qint64 m_limit;
    QByteArray m_bytes;
    bool m_tooLarge = false;
};

} // namespace ostrevin
