/*
 * Issues random tokens and finds them again by digest. issue files purpose, account and expiry
 * under the digest and returns the plain token; peek recomputes the digest to find the entry, and
 * redeem is a peek followed by removal.
 */
#include "one_time_tokens.h"

#include "secure_random.h"

#include <openssl/evp.h>

#include <array>
#include <stdexcept>

namespace ostrevin::dev_backend {
namespace {

// Gives the 32 raw bytes, not hex; they serve only as a map key.
std::string digestOf(std::string_view token)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(token.data(), token.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return std::string(reinterpret_cast<const char *>(digest.data()), length);
}

} // namespace

std::string OneTimeTokens::issue(TokenPurpose purpose, const std::string &accountKey, Clock::time_point expires)
{
    // Purpose must match too, so a new reset link leaves the account's confirmation link working.
    std::erase_if(m_byDigest, [&](const auto &item) {
        return item.second.purpose == purpose && item.second.accountKey == accountKey;
    });
    std::string token = randomUrlToken();
    m_byDigest.insert_or_assign(digestOf(token), Entry{purpose, accountKey, expires});
    return token;
}

std::optional<std::string> OneTimeTokens::peek(TokenPurpose purpose, std::string_view token,
                                               Clock::time_point now) const
{
    const auto it = m_byDigest.find(digestOf(token));
    // The expiry moment itself already counts as expired.
    if (it == m_byDigest.end() || it->second.purpose != purpose || now >= it->second.expires)
        return std::nullopt;
    return it->second.accountKey;
}

std::optional<std::string> OneTimeTokens::redeem(TokenPurpose purpose, std::string_view token, Clock::time_point now)
{
    auto account = peek(purpose, token, now);
    // A token presented for the wrong purpose is not erased.
    if (account)
        m_byDigest.erase(digestOf(token));
    // Runs after failed attempts too, so stale entries do not wait for a success.
    dropExpired(now);
    return account;
}

void OneTimeTokens::dropExpired(Clock::time_point now)
{
    std::erase_if(m_byDigest, [&](const auto &item) { return now >= item.second.expires; });
}

} // namespace ostrevin::dev_backend
