#pragma once

#include "app/core/network/http_error.h"

#include <QNetworkReply>

#include <optional>

namespace ostrevin {

// The kind of failure that a finished reply reports, or nothing when the reply holds
// an answer that stands as a response (whatever its status). `answered` says whether
// the answer's status line arrived. Our own time-outs are decided before this.
std::optional<HttpErrorKind> failureKindOf(QNetworkReply::NetworkError error, bool answered);

} // namespace ostrevin
