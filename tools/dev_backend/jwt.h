#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace ostrevin::dev_backend {

// Signs JSON Web Tokens with HS256. The key is held only in memory.
class JwtSigner {
public:
    explicit JwtSigner(std::vector<unsigned char> key);

    std::string sign(const nlohmann::ordered_json &payload) const;

    // {"sub": subject, "iat": now, "exp": now + lifetime}, both times whole seconds.
    std::string issueAccessToken(std::string_view subject, std::chrono::system_clock::time_point now,
                                 std::chrono::seconds lifetime) const;

private:
    std::vector<unsigned char> m_key;
};

} // namespace ostrevin::dev_backend
