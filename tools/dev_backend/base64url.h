#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrevin::dev_backend {

// Base64url without padding (RFC 4648 §5), as JWTs and URL tokens use it.
std::string encodeBase64Url(std::span<const unsigned char> bytes);
std::string encodeBase64Url(std::string_view text);

// Accepts unpadded input only; any other character or an impossible length gives nullopt.
std::optional<std::vector<unsigned char>> decodeBase64Url(std::string_view text);

} // namespace ostrevin::dev_backend
