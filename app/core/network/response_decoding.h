#pragma once

#include "app/core/network/http_response.h"

#include <QByteArray>
#include <QString>

namespace ostrevin {

// "application/json", "text/json" or any subtype ending in "+json", parameters aside.
bool isJsonContentType(const QString &contentType);

// A JSON body becomes its value (an empty one: nothing), any other body UTF-8 text
// with malformed sequences replaced. Throws nlohmann's parse_error when a JSON body
// does not parse (see parseJson).
ResponseBody decodeBody(const QByteArray &bytes, const QString &contentType);

} // namespace ostrevin
