#pragma once

#include <QString>

#include <exception>

namespace ostrevin {

// What the start-up error page tells the user, and what they can do about it, when
// start-up could not get the device identifier: no keychain service answers, it is
// locked, an earlier call waits (typically an open unlock prompt), the stored
// identifier is damaged, or another keychain fault. The screens' notices name the same
// causes in the same words (keychain_failure.h).
QString startupFailureExplanation(const std::exception &failure);

// When the application's own root page could not be built.
QString rootPageFailureExplanation();

} // namespace ostrevin
