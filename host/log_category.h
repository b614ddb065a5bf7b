#pragma once

#include <QLoggingCategory>

namespace ostrevin {

// The host's messages (category ostrevin.host; QT_LOGGING_RULES switches it). Warnings
// are on by default.
Q_DECLARE_LOGGING_CATEGORY(lcHost)

} // namespace ostrevin
