#pragma once

#include "app/core/device/header_map.h"
#include "app/core/network/json_value.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace ostrevin {

// One request as the interceptors see it. `extra` travels with the request and with
// any error it ends in, and is never sent.
struct HttpRequest {
    QByteArray method = "GET";
    QString path; // appended to the client's base address, begins with "/"
    HeaderMap headers;
    std::optional<Json> body;
    QVariantMap extra;

    // Header names compare without regard to case, as on the wire.
    bool hasHeader(QStringView name) const;
    QString header(QStringView name) const;
    // Replaces every value under the name (keeping the first one's place) or appends.
    void setHeader(const QString &name, const QString &value);
};

// The defaults first, each replaced in place by a header of the same name from `own`;
// the rest of `own` after them.
HeaderMap mergeHeaders(const HeaderMap &defaults, const HeaderMap &own);

} // namespace ostrevin
