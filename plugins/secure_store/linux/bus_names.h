#pragma once

#include <QString>

#include <functional>

namespace ostrevin::keychain {

// Whether anything owns `name` on the session bus now. Asking starts nothing (no service
// is activated). Answers later, on the event loop; false when the bus cannot tell.
void nameHasOwner(const QString &name, std::function<void(bool)> done);

} // namespace ostrevin::keychain
