#pragma once

#include <nlohmann/json.hpp>

namespace ostrevin {

// Every JSON value of the program: keeps member order, tells integers from fractions,
// accepts only well-formed UTF-8.
using Json = nlohmann::ordered_json;

} // namespace ostrevin
