#pragma once

#include <string>
#include <string_view>

namespace ostrevin::dev_backend {

// The page behind a printed password-reset link: a form that sends the new password as
// JSON to POST /auth/reset-password. `token` must be one this server issued (base64url).
std::string resetPasswordPage(std::string_view token);

} // namespace ostrevin::dev_backend
