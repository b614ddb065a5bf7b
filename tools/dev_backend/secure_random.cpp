/*
 * Draws bytes from OpenSSL's generator and can encode them as URL-safe text.
 */
#include "secure_random.h"

#include "base64url.h"

#include <openssl/rand.h>

#include <climits>
#include <stdexcept>

namespace ostrevin::dev_backend {

std::vector<unsigned char> randomBytes(std::size_t count)
{
    std::vector<unsigned char> bytes(count);
    // RAND_bytes takes an int, so a larger count is refused before the cast could change it.
    if (count > static_cast<std::size_t>(INT_MAX) || RAND_bytes(bytes.data(), static_cast<int>(count)) != 1)
        throw std::runtime_error("the random generator failed");
    return bytes;
}

std::string randomUrlToken(std::size_t bytes) { return encodeBase64Url(randomBytes(bytes)); }

} // namespace ostrevin::dev_backend
