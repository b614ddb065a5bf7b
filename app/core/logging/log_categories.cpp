/*
 * Defines the logging categories; their shared prefix lets one rule match them together.
 */
#include "app/core/logging/log_categories.h"

namespace ostrevin {

Q_LOGGING_CATEGORY(lcStartup, "ostrevin.startup")
Q_LOGGING_CATEGORY(lcQml, "ostrevin.qml")
Q_LOGGING_CATEGORY(lcUnhandled, "ostrevin.unhandled")

} // namespace ostrevin
