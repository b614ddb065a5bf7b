#include "app/core/network/answer_body.h"

#include <QNetworkReply>

#include <algorithm>

namespace ostrevin {

AnswerBody::AnswerBody(QNetworkReply *reply, qint64 limit) : QObject(reply), m_reply(reply), m_limit(limit)
{
    connect(reply, &QNetworkReply::metaDataChanged, this, &AnswerBody::checkDeclaredLength);
    connect(reply, &QNetworkReply::readyRead, this, &AnswerBody::readArrived);
}

QByteArray AnswerBody::take()
{
    readArrived();
    return std::exchange(m_bytes, QByteArray());
}

void AnswerBody::checkDeclaredLength()
{
    // A declared length beyond the limit fails before a byte of the body is read.
    const QVariant declared = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (declared.isValid() && declared.toLongLong() > m_limit)
        cut();
}

void AnswerBody::readArrived()
{
    if (m_tooLarge)
        return;
    // What is there, up to one byte past the limit (enough to know it was passed):
    // read(n) sets aside n bytes before it reads.
    const qint64 room = m_limit - m_bytes.size() + 1;
    m_bytes += m_reply->read(std::min(room, m_reply->bytesAvailable()));
    if (m_bytes.size() > m_limit)
        cut();
}

void AnswerBody::cut()
{
    if (m_tooLarge)
        return;
    m_tooLarge = true;
    m_bytes.clear();
    m_bytes.squeeze();
    if (!m_reply->isFinished())
        m_reply->abort();
}

} // namespace ostrevin
