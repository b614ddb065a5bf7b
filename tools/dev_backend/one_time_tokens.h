#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ostrevin::dev_backend {

enum class TokenPurpose { ConfirmEmail, ResetPassword };

// The random tokens behind the e-mailed links. Only a SHA-256 digest of each token is
// kept, so a look-up's timing says nothing about the tokens held, and the plain token
// exists only in the printed link. Tokens live in memory only: after a restart a new
// link is requested again. Not synchronised; the owner serialises access.
class OneTimeTokens {
public:
    using Clock = std::chrono::system_clock;

    // A new token for the account; any earlier token of the same purpose for it stops working.
    std::string issue(TokenPurpose purpose, const std::string &accountKey, Clock::time_point expires);

    // The account the token belongs to, if it is known, unexpired and of that purpose.
    std::optional<std::string> peek(TokenPurpose purpose, std::string_view token, Clock::time_point now) const;

    // As peek, and the token is used up.
    std::optional<std::string> redeem(TokenPurpose purpose, std::string_view token, Clock::time_point now);

private:
    struct Entry {
        TokenPurpose purpose;
        std::string accountKey;
        Clock::time_point expires;
    };

    void dropExpired(Clock::time_point now);

    std::map<std::string, Entry, std::less<>> m_byDigest;
};

} // namespace ostrevin::dev_backend
