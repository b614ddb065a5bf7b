#pragma once

#include <string>
#include <string_view>

namespace ostrevin::dev_backend {

// A deliberately plain check: one "@", a non-empty local part, a domain of at least two
// non-empty dot-separated labels, no white space or control characters.
bool looksLikeEmailAddress(std::string_view address);

// The key accounts are filed under: addresses differing only in ASCII case are one account.
std::string emailKey(std::string_view address);

} // namespace ostrevin::dev_backend
