#include "host/platform/window_focus.h"

#import <AppKit/NSApplication.h>

namespace ostrevin {

// Qt makes the window the key window but leaves the application behind the one in
// front; a window raised for another start of the program brings the application too.
void focusForActivation(QWindow *, const QString &) { [NSApp activateIgnoringOtherApps:YES]; }

} // namespace ostrevin
