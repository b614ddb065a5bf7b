/*
 * Turns a password into a text of four '$'-separated fields and checks a password against such a
 * text. Both directions compute through derive(), and parse() alone judges a stored text, so
 * verifyPassword() and isWellFormedPasswordHash() accept the same forms. Because the salt and
 * iteration count are read back from the text, a change of kIterations affects new hashes only and
 * older ones still verify.
 */
#include "password_hash.h"

#include "base64url.h"
#include "secure_random.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <charconv>
#include <optional>
#include <stdexcept>
#include <vector>

namespace ostrevin::dev_backend {
namespace {

constexpr std::string_view kScheme = "pbkdf2_sha256";
// High enough to make offline guessing slow, low enough that a test run with a few
// dozen sign-ins stays quick on a shared machine.
constexpr int kIterations = 120'000;
// Bounds the count read from a stored text, so a damaged entry cannot keep a verification busy
// almost without end.
constexpr int kMaxIterations = 10'000'000;
constexpr std::size_t kSaltBytes = 16;
// parse() accepts no other hash length, so a change here makes every hash stored before it
// unusable.
constexpr std::size_t kHashBytes = 32;

struct ParsedHash {
    int iterations = 0;
    std::vector<unsigned char> salt;
    std::vector<unsigned char> hash;
};

std::vector<unsigned char> derive(std::string_view password, std::span<const unsigned char> salt, int iterations,
                                  std::size_t length)
{
    std::vector<unsigned char> out(length);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), static_cast<int>(out.size()),
                          out.data())
        != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

std::optional<ParsedHash> parse(std::string_view stored)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Empty fields are kept: "a$$b" gives "a", "" and "b", so a surplus or missing '$' shows in
    // the count check below.
    while (true) {
        const auto dollar = stored.find('$', start);
        parts.push_back(
            stored.substr(start, dollar == std::string_view::npos ? std::string_view::npos : dollar - start));
        if (dollar == std::string_view::npos)
            break;
        start = dollar + 1;
    }
    if (parts.size() != 4 || parts[0] != kScheme)
        return std::nullopt;
    ParsedHash parsed;
    const auto [end, ec] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), parsed.iterations);
    // from_chars stops at the first non-digit without an error, so "12x" is caught only by
    // comparing `end`.
    if (ec != std::errc{} || end != parts[1].data() + parts[1].size() || parsed.iterations < 1
        || parsed.iterations > kMaxIterations)
        return std::nullopt;
    auto salt = decodeBase64Url(parts[2]);
    auto hash = decodeBase64Url(parts[3]);
    if (!salt || !hash || salt->empty() || hash->size() != kHashBytes)
        return std::nullopt;
    parsed.salt = std::move(*salt);
    parsed.hash = std::move(*hash);
    return parsed;
}

} // namespace

std::string hashPassword(std::string_view password)
{
    const auto salt = randomBytes(kSaltBytes);
    const auto hash = derive(password, salt, kIterations, kHashBytes);
    return std::string(kScheme) + '$' + std::to_string(kIterations) + '$' + encodeBase64Url(salt) + '$'
        + encodeBase64Url(hash);
}

bool verifyPassword(std::string_view password, std::string_view stored)
{
    const auto parsed = parse(stored);
    if (!parsed)
        return false;
    const auto candidate = derive(password, parsed->salt, parsed->iterations, parsed->hash.size());
    // The candidate was derived with the stored hash's length, so both buffers are equally long.
    return CRYPTO_memcmp(candidate.data(), parsed->hash.data(), candidate.size()) == 0;
}

bool isWellFormedPasswordHash(std::string_view stored) { return parse(stored).has_value(); }

} // namespace ostrevin::dev_backend
