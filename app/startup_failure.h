#pragma once

#include <QString>

#include <exception>

namespace ostrevin {

// Why start-up could not get the device identifier, as the start-up error page tells
// the user: "noKeychain" (no keychain service answers), "locked", "waiting" (an earlier
// keychain call has not been answered yet, typically an open unlock prompt), "damaged"
// (the stored identifier cannot be used) or "other". The page also shows "page" when the
// application's own root page could not be built.
QString startupFailureCause(const std::exception &failure);

} // namespace ostrevin
