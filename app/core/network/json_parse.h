#pragma once

#include "app/core/network/json_value.h"

#include <string_view>

namespace ostrevin {

// The deepest nesting of lists and objects taken from outside. Copying, comparing and
// printing a value recurse once per level (so does nlohmann's reader when an ordered
// object grows), and a body nested a hundred thousand deep would overflow the stack.
inline constexpr int kMaxJsonDepth = 256;

// JSON text that comes from outside the program: a response body, the keychain, a
// token. Whatever the reader refuses (malformed text, invalid UTF-8, a number beyond
// the range of a double) and nesting deeper than kMaxJsonDepth fail with nlohmann's
// parse_error. The result equals Json::parse's, at a cost that grows in step with the
// text's length (Json::parse's grows with the square of an object's member count).
Json parseJson(std::string_view text);

} // namespace ostrevin
