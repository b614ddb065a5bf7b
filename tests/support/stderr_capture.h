#pragma once

#include <QByteArray>

#include <cstdio>
#include <unistd.h>

namespace ostrevin::test {

// Sends this process's stderr into a temporary file while it exists, so a test can
// read what the default error reporting printed.
class StderrCapture {
public:
    StderrCapture() : m_file(std::tmpfile()), m_saved(::dup(STDERR_FILENO))
    {
        std::fflush(stderr);
        ::dup2(::fileno(m_file), STDERR_FILENO);
    }
    ~StderrCapture()
    {
        restore();
        std::fclose(m_file);
    }
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    // Ends the capture (the text also goes to the real stderr) and gives what was printed.
    QByteArray text()
    {
        restore();
        QByteArray out;
        std::rewind(m_file);
        char buffer[4096];
        while (const size_t n = std::fread(buffer, 1, sizeof buffer, m_file))
            out.append(buffer, qsizetype(n));
        std::fwrite(out.constData(), 1, size_t(out.size()), stderr);
        return out;
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    std::FILE *m_file;
    int m_saved;
};

} // namespace ostrevin::test
