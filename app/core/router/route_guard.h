#pragma once

#include "app/features/auth/application/auth_state.h"

#include <QString>

#include <optional>

namespace ostrevin {

// Keeps everybody on the splash page while the sign-in is restored, signed-out users
// on the sign-in flow, and signed-in users away from it. Takes the matched path
// (no query); gives the location to go to instead, or nothing to stay.
std::optional<QString> routeGuard(AuthStatus status, const QString &matchedPath);

bool isSignInFlowPath(const QString &path);

} // namespace ostrevin
