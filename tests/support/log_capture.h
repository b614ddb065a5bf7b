#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace ostrevin::test {

// Collects what this process logs through Qt's message handler while it exists, as
// "category: message" lines, and passes every message on to the handler before it. The
// program logs only this way, so a test reads here what a user would see on stderr.
class LogCapture {
public:
    LogCapture() : m_previous(qInstallMessageHandler(&LogCapture::collect))
    {
        s_text.clear();
        s_previous = m_previous;
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QByteArray text() const { return s_text; }

private:
    static void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        s_text += QByteArray(context.category ? context.category : "default") + ": " + message.toUtf8() + '\n';
        if (s_previous)
            s_previous(type, context, message);
    }

    QtMessageHandler m_previous;
    static inline QtMessageHandler s_previous = nullptr;
    static inline QByteArray s_text;
};

} // namespace ostrevin::test
