#pragma once

#include <QLoggingCategory>

namespace ostrevin {

// The program's messages, by category, so that QT_LOGGING_RULES can switch them
// (e.g. "ostrevin.*=false"). Warnings are on by default. No message carries a stored
// value, a password or a token.

// Start-up could not read the device identity (the error page says why).
Q_DECLARE_LOGGING_CATEGORY(lcStartup)
// A QML page of the shell could not be built.
Q_DECLARE_LOGGING_CATEGORY(lcQml)
// A failure that no caller waited for.
Q_DECLARE_LOGGING_CATEGORY(lcUnhandled)

} // namespace ostrevin
