#pragma once

#include <QByteArray>
#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

namespace httplib {
class Client;
}

namespace ostrevin::test {

// The device identity headers every request of the desktop client carries.
inline constexpr const char *kDeviceHeaderValues[][2] = {
    {"X-Device-Platform", "macos"},
    {"X-Device-Model", "MacBookPro18,3"},
    {"X-OS-Version", "macOS 14.4"},
    {"X-App-Version", "1.0.0+1"},
    {"X-Device-Id", "0123456789abcdef0123456789abcdef"},
};

// The real backend program, started with the given options plus "--port 0". Its stdout
// and stderr are collected separately; links it prints are handed out one by one.
class BackendProcess {
public:
    explicit BackendProcess(const QStringList &arguments);
    ~BackendProcess();
    BackendProcess(const BackendProcess &) = delete;
    BackendProcess &operator=(const BackendProcess &) = delete;

    static QString programPath();

    bool isListening() const { return m_port > 0; }
    int port() const { return m_port; }
    QString origin() const;
    // Why the program is not listening (its exit and stderr), for failure messages.
    QString startFailure() const;

    // A client for this backend that sends the device headers, as the desktop client does.
    std::unique_ptr<httplib::Client> client() const;

    // The next link with this path ("/auth/verify", …) that has not been handed out,
    // waiting for it to be printed. Empty when none arrives.
    QString nextLink(const QString &path);
    // Links with this path that are printed but not handed out yet.
    int unreadLinks(const QString &path);

    // Waits until the program has written this many lines to stderr (its request log
    // line comes just after the answer, so an answered request may not be logged yet).
    bool waitForErrorLines(int count);

    // Terminates the program and collects everything it wrote.
    void stop();
    QByteArray standardOutput() const { return m_out; }
    QByteArray standardError() const { return m_err; }

private:
    void collect();
    void drain();
    QStringList printedLinks(const QString &path) const;

    QProcess m_process;
    QByteArray m_out;
    QByteArray m_err;
    int m_port = 0;
    QHash<QString, int> m_linksTaken;
};

} // namespace ostrevin::test
