#pragma once

#include "app/core/network/json_value.h"

#include <QString>

namespace ostrevin {

// The text form of a decoded JSON value, as messages and identifiers show it: a text
// unchanged, numbers as the JSON writer prints them, true/false/null by name, a list
// as "[a, b]" and an object as "{key: value, other: value}".
QString jsonTextForm(const Json &value);

} // namespace ostrevin
