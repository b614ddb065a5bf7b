#pragma once

#include <QtGlobal>

namespace ostrevin {

// Whether the process at the other end of the local socket `descriptor` runs as the
// same user as this one (the kernel's word for it, not the peer's).
bool peerIsThisUser(qintptr descriptor);

} // namespace ostrevin
