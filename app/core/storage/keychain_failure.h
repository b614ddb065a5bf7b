#pragma once

#include "app/core/platform/native_service.h"

#include <QObject>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

class QTimer;

namespace ostrevin {

// A failure of the secure store service (its code: "no_backend", "locked",
// "access_denied", "timeout", "waiting", "other"); SecureStore raises it in place of the
// channel's NativeServiceError, so that a screen can tell a keychain failure apart.
class KeychainError : public NativeServiceError {
public:
    using NativeServiceError::NativeServiceError;
};

// Why the keychain failed, as the start-up error page and the screens' notices say it.
enum class KeychainCause { noKeychain, locked, waiting, damaged, other };

// The cause of a keychain failure (a KeychainError or a damaged stored entry); nothing
// for any other failure.
std::optional<KeychainCause> keychainCause(const std::exception &failure);

// The Hungarian sentence that names the cause and what the user can do.
QString keychainCauseSentence(KeychainCause cause);

// Said while a screen's action waits on the keychain for longer than a moment.
QString keychainWaitSentence();

// Tells whoever listens that a keychain call has been waiting for two seconds (an
// unlock prompt, perhaps behind the window). One for the program; SecureStore reports
// its calls here.
class KeychainActivity : public QObject {
    Q_OBJECT
public:
    static constexpr int kPatienceMs = 2000;

    static KeychainActivity &instance();

    // Held for the length of one call: when it is still held after kPatienceMs,
    // stillWaiting() is emitted once.
    class Call {
    public:
        Call();
        ~Call();
        Call(const Call &) = delete;
        Call &operator=(const Call &) = delete;

    private:
        std::unique_ptr<QTimer> m_timer;
    };

    // Whether a call has been waiting past kPatienceMs and is still outstanding.
    bool waiting() const { return m_stalled > 0; }

signals:
    void stillWaiting();

private:
    int m_stalled = 0;
};

} // namespace ostrevin
