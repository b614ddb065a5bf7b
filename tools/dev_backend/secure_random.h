#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ostrevin::dev_backend {

// Bytes from OpenSSL's CSPRNG; throws std::runtime_error if it cannot deliver.
std::vector<unsigned char> randomBytes(std::size_t count);

// A random text safe to put in a URL query without escaping (base64url of `bytes` bytes).
std::string randomUrlToken(std::size_t bytes = 32);

} // namespace ostrevin::dev_backend
