#pragma once

#include <QString>

#include <chrono>

namespace ostrevin {

// Whether a JSON Web Token's "exp" claim lies strictly before `now` (to the
// microsecond, no leeway). The signature is not checked. A token that is not three
// pieces, a payload that is not a base64url-encoded JSON object in strict UTF-8, an
// "exp" that is not a JSON integer or lies beyond 8.64e12 seconds from 1970: all of
// these count as not expired.
bool isTokenExpired(const QString &token, std::chrono::system_clock::time_point now);

} // namespace ostrevin
