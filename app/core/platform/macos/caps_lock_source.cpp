#include "app/core/platform/caps_lock_source.h"

namespace ostrevin {

// No reader on macOS yet: the warning stays off there.
CapsLockSource *createCapsLockSource(QObject *) { return nullptr; }

} // namespace ostrevin
