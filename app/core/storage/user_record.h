#pragma once

#include <QString>

#include <nlohmann/json.hpp>

namespace ostrevin {

// The stored user record's text as a JSON object. Text that is not JSON (see
// parseJson) fails with nlohmann's parse_error, JSON that is not an object with its
// type_error; neither message quotes the record.
nlohmann::ordered_json parseUserRecord(const QString &text);

} // namespace ostrevin
