#pragma once

#include "app/core/device/header_map.h"
#include "app/core/network/json_value.h"

#include <QString>

#include <variant>

namespace ostrevin {

// A decoded response body: nothing, a JSON value (for a JSON content type), or text.
using ResponseBody = std::variant<std::monostate, Json, QString>;

struct HttpResponse {
    int statusCode = 0;
    HeaderMap headers;
    ResponseBody data;

    // The decoded JSON value, or null when the body was not JSON or empty.
    const Json *json() const { return std::get_if<Json>(&data); }
};

} // namespace ostrevin
