#include "host/platform/window_focus.h"

namespace ostrevin {

// Qt's activation request is enough on macOS.
void focusForActivation(QWindow *, const QString &) {}

} // namespace ostrevin
