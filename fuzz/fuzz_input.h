#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

// Inputs are small text files so the seeds stay readable: a few header lines, then the
// payload. A missing line reads as empty.
class FuzzInput {
public:
    FuzzInput(const uint8_t *data, size_t size) : m_bytes(reinterpret_cast<const char *>(data), qsizetype(size)) {}

    // The next line, without its line feed.
    QByteArray line()
    {
        const qsizetype end = m_bytes.indexOf('\n', m_pos);
        const qsizetype stop = end < 0 ? m_bytes.size() : end;
        QByteArray result = m_bytes.mid(m_pos, stop - m_pos);
        m_pos = end < 0 ? m_bytes.size() : end + 1;
        return result;
    }

    // Everything after the lines read so far.
    QByteArray rest()
    {
        QByteArray result = m_bytes.mid(m_pos);
        m_pos = m_bytes.size();
        return result;
    }

private:
    QByteArray m_bytes;
    qsizetype m_pos = 0;
};

// Text as the program may be handed it: UTF-8 with malformed sequences replaced, or,
// when the bytes begin with a NUL, the raw UTF-16 code units after it, unpaired
// surrogates included (a text field or the keychain can hold those).
inline QString fuzzText(const QByteArray &bytes)
{
    if (!bytes.startsWith('\0'))
        return QString::fromUtf8(bytes);
    const QByteArray units = bytes.mid(1);
    return QString(reinterpret_cast<const QChar *>(units.constData()), units.size() / 2);
}
