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
// parse_error.
Json parseJson(std::string_view text);

} // namespace ostrevin
