/*
 * Holds the one definition behind the header's logging category declaration.
 */
#include "host/log_category.h"

namespace ostrevin {

Q_LOGGING_CATEGORY(lcHost, "ostrevin.host")

} // namespace ostrevin
