#pragma once

#include "jwt.h"
#include "one_time_tokens.h"
#include "user_store.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace ostrevin::dev_backend {

// The account rules, free of HTTP. The server's worker threads call in concurrently;
// one mutex guards the store and the tokens, and password hashing runs outside it.
class AuthService {
public:
    using Clock = std::chrono::system_clock;
    // Receives each link that a real backend would e-mail ("/auth/verify?token=…").
    using Outbox = std::function<void(const std::string &pathAndQuery)>;

    struct Settings {
        std::chrono::seconds accessTokenLifetime{3600};
        bool autoConfirm = false;
        std::chrono::seconds confirmLinkLifetime{std::chrono::hours(24)};
        std::chrono::seconds resetLinkLifetime{std::chrono::hours(1)};
    };

    enum class RegisterOutcome { Created, AlreadyRegistered };
    enum class LoginOutcome { Ok, BadCredentials, NotConfirmed };

    struct LoginResult {
        LoginOutcome outcome;
        std::string accessToken; // set only for Ok
    };

    AuthService(UserStore &store, JwtSigner signer, Settings settings, Outbox outbox);

    RegisterOutcome registerUser(const std::string &email, const std::string &fullName, std::string_view password);
    LoginResult login(std::string_view email, std::string_view password);
    bool confirmEmail(std::string_view token);

    // Both answer nothing on purpose: the caller must not learn whether the account exists.
    void requestPasswordReset(std::string_view email);
    void resendConfirmation(std::string_view email);

    bool isResetTokenValid(std::string_view token) const;
    bool resetPassword(std::string_view token, std::string_view newPassword);

private:
    void sendLink(std::string_view path, const std::string &token) const;

    UserStore &m_store;
    const JwtSigner m_signer;
    const Settings m_settings;
    const Outbox m_outbox;
    // Checked against when the address is unknown, so that a miss costs as much as a hit.
    const std::string m_decoyHash;

    mutable std::mutex m_mutex;
    OneTimeTokens m_tokens;
};

} // namespace ostrevin::dev_backend
