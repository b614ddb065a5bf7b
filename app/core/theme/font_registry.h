#pragma once

#include <QString>

namespace ostrevin {

// Registers the font files shipped beside the program. A missing or broken file is
// skipped: text then uses the fallback font, and drawing never waits for a font.
class FontRegistry {
public:
    static void registerShippedFonts(const QString &folder);
};

} // namespace ostrevin
