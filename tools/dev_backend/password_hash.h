#pragma once

#include <string>
#include <string_view>

namespace ostrevin::dev_backend {

// Stored form: "pbkdf2_sha256$<iterations>$<salt>$<hash>", salt and hash in base64url.
// The salt is 16 fresh random bytes per call, so equal passwords hash differently.
std::string hashPassword(std::string_view password);

// Recomputes with the stored salt and iteration count and compares in constant time.
// A malformed stored value never matches.
bool verifyPassword(std::string_view password, std::string_view stored);

bool isWellFormedPasswordHash(std::string_view stored);

} // namespace ostrevin::dev_backend
