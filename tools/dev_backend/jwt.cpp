/*
 * Builds and signs compact JSON Web Tokens. issueAccessToken fills in the claims and passes them
 * to sign, which encodes header and payload, joins them with a dot and appends the HMAC-SHA256 of
 * exactly that text.
 */
#include "jwt.h"

#include "base64url.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <stdexcept>

namespace ostrevin::dev_backend {
namespace {

std::string hmacSha256Base64Url(std::span<const unsigned char> key, std::string_view data)
{
    // Sized for the largest digest; only the 32 bytes reported in length are encoded, which gives
    // 43 characters.
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char *>(data.data()), data.size(), mac.data(), &length))
        throw std::runtime_error("HMAC-SHA256 failed");
    return encodeBase64Url(std::span<const unsigned char>(mac.data(), length));
}

} // namespace

// Throws on an empty key, so sign needs no check of its own.
JwtSigner::JwtSigner(std::vector<unsigned char> key) : m_key(std::move(key))
{
    if (m_key.empty())
        throw std::invalid_argument("empty signing key");
}

std::string JwtSigner::sign(const nlohmann::ordered_json &payload) const
{
    // The same for each token, so it is encoded once.
    static const std::string header = encodeBase64Url(nlohmann::ordered_json{{"alg", "HS256"}, {"typ", "JWT"}}.dump());
    std::string signingInput = header + '.' + encodeBase64Url(payload.dump());
    const std::string signature = hmacSha256Base64Url(m_key, signingInput);
    return signingInput + '.' + signature;
}

std::string JwtSigner::issueAccessToken(std::string_view subject, std::chrono::system_clock::time_point now,
                                        std::chrono::seconds lifetime) const
{
    // Fractions are cut off before adding: 10.9 s with a lifetime of 3600 gives iat 10 and exp
    // 3610.
    const auto issuedAt = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    nlohmann::ordered_json payload;
    payload["sub"] = std::string(subject);
    payload["iat"] = issuedAt;
    payload["exp"] = issuedAt + lifetime.count();
    return sign(payload);
}

} // namespace ostrevin::dev_backend
