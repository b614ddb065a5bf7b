/*
 * Runs the backend as a child process and turns what it prints into values a test can ask for. The
 * constructor blocks until the first line of standard output names the port, on which origin(),
 * client() and the link search all build. collect() moves output into two buffers that only grow,
 * so links are found by scanning the whole output again, while a count per path tells how many
 * were already handed out.
 */
#include "backend_process.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

#include <httplib.h>

namespace ostrevin::test {
namespace {

constexpr int kStartTimeoutMs = 20000;
constexpr int kLinkTimeoutMs = 20000;

} // namespace

BackendProcess::BackendProcess(const QStringList &arguments)
{
    m_process.setProgram(programPath());
    m_process.setArguments(QStringList{"--port", "0"} + arguments);
    m_process.start();
    if (!m_process.waitForStarted(kStartTimeoutMs))
        return;

    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!m_out.contains('\n') && m_process.state() == QProcess::Running && !deadline.hasExpired()) {
        // The wait is kept between 1 and 200 ms: with 5000 ms left it is 200, with 30 left it is
        // 30. A negative value would make QProcess wait without limit, and the cap lets the loop
        // look at the process state again.
        m_process.waitForReadyRead(int(qMin<qint64>(200, qMax<qint64>(1, deadline.remainingTime()))));
        collect();
    }
    const QString firstLine = QString::fromUtf8(m_out.left(m_out.indexOf('\n')));
    const auto match = QRegularExpression(R"(^listening on 127\.0\.0\.1:(\d+)$)").match(firstLine);
    // Without a match the port stays 0, which isListening() reports as not listening.
    if (match.hasMatch())
        m_port = match.captured(1).toInt();
}

BackendProcess::~BackendProcess() { stop(); }

QString BackendProcess::programPath()
{
    const QString fromEnvironment = qEnvironmentVariable("OSTREVIN_DEV_BACKEND");
    return fromEnvironment.isEmpty() ? QStringLiteral(OSTREVIN_DEV_BACKEND_DEFAULT) : fromEnvironment;
}

QString BackendProcess::origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

QString BackendProcess::startFailure() const
{
    return QStringLiteral("%1 did not start listening (state %2, exit %3): %4")
        .arg(m_process.program())
        .arg(int(m_process.state()))
        .arg(m_process.exitCode())
        .arg(QString::fromUtf8(m_err));
}

std::unique_ptr<httplib::Client> BackendProcess::client() const
{
    auto client = std::make_unique<httplib::Client>("127.0.0.1", m_port);
    httplib::Headers headers;
    for (const auto &[name, value] : kDeviceHeaderValues)
        headers.emplace(name, value);
    client->set_default_headers(std::move(headers));
    client->set_connection_timeout(10);
    client->set_read_timeout(30);
    client->set_write_timeout(30);
    return client;
}

QString BackendProcess::nextLink(const QString &path)
{
    const QDeadlineTimer deadline(kLinkTimeoutMs);
    // The reference writes back into the hash, and a path not seen before starts at 0. With two
    // links printed and one taken, the next call returns index 1 and leaves the count at 2.
    int &taken = m_linksTaken[path];
    while (true) {
        collect(); // what the event loop may already have read into QProcess's buffer
        const QStringList links = printedLinks(path);
        if (links.size() > taken)
            return links.at(taken++);
        // Checked only after the search, so a link printed just before the process ended is still
        // handed out.
        if (deadline.hasExpired() || m_process.state() != QProcess::Running)
            return {};
        m_process.waitForReadyRead(int(qMin<qint64>(200, qMax<qint64>(1, deadline.remainingTime()))));
    }
}

int BackendProcess::unreadLinks(const QString &path)
{
    drain();
    return int(printedLinks(path).size()) - m_linksTaken.value(path);
}

bool BackendProcess::waitForErrorLines(int count)
{
    const QDeadlineTimer deadline(kLinkTimeoutMs);
    collect();
    while (m_err.count('\n') < count) {
        if (deadline.hasExpired() || m_process.state() != QProcess::Running)
            return false;
        // waitForReadyRead() reports only on the current read channel, so standard error is
        // selected for the wait and standard output restored for the other loops.
        m_process.setReadChannel(QProcess::StandardError);
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        m_process.setReadChannel(QProcess::StandardOutput);
        collect();
    }
    return true;
}

void BackendProcess::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        // A process that ignores the polite request for the whole wait is killed, so that it does
        // not outlive the test.
        if (!m_process.waitForFinished(kStartTimeoutMs)) {
            m_process.kill();
            m_process.waitForFinished(kStartTimeoutMs);
        }
    }
    collect();
}

void BackendProcess::collect()
{
    m_out += m_process.readAllStandardOutput();
    m_err += m_process.readAllStandardError();
}

void BackendProcess::drain()
{
    // What the program printed before answering is already in the pipe; this only
    // moves it into our buffers.
    while (m_process.state() == QProcess::Running && m_process.waitForReadyRead(50))
        collect();
    // Picks up what arrived without another successful wait, such as the last output of a process
    // that has ended.
    collect();
}

QStringList BackendProcess::printedLinks(const QString &path) const
{
    const QString prefix = origin() + path + QStringLiteral("?token=");
    QStringList links;
    for (const QByteArray &line : m_out.split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (text.startsWith(prefix))
            links.append(text);
    }
    return links;
}

} // namespace ostrevin::test
