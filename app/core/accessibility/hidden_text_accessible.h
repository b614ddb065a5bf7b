#pragma once

namespace ostrevin {

// Makes every hidden-text input (a TextInput or TextField whose echo mode is not
// Normal) hand assistive technology its mask instead of its text: the accessible
// text, its value and the text-change events. Qt 6.4 gives them the real text
// whatever the echo mode, so any AT-SPI client in the session could read a password
// as it is typed. Call once at start-up, before the first input is made.
void installHiddenTextAccessibility();

} // namespace ostrevin
