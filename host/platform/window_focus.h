#pragma once

#include <QString>

class QWindow;

namespace ostrevin {

// After Qt's own activation request: whatever else this window system needs for a
// window raised by another start of the program to get the keyboard focus. `startupId`
// is that start's startup id (empty when it had none).
void focusForActivation(QWindow *window, const QString &startupId);

} // namespace ostrevin
