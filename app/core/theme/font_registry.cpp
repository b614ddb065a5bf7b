#include "app/core/theme/font_registry.h"

#include <QDir>
#include <QFontDatabase>

namespace ostrevin {

void FontRegistry::registerShippedFonts(const QString &folder)
{
    const QDir dir(folder);
    // Suffixes are compared by hand: name filters would compile regular expressions,
    // which loads the regex engine's code at start for nothing else.
    for (const QString &name : dir.entryList(QDir::Files)) {
        const bool font = name.endsWith(QStringLiteral(".ttf"), Qt::CaseInsensitive)
            || name.endsWith(QStringLiteral(".otf"), Qt::CaseInsensitive);
        if (font)
            QFontDatabase::addApplicationFont(dir.filePath(name));
    }
}

} // namespace ostrevin
