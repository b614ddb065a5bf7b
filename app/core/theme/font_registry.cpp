#include "app/core/theme/font_registry.h"

#include <QDir>
#include <QFontDatabase>

namespace ostrevin {

void FontRegistry::registerShippedFonts(const QString &folder)
{
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files))
        QFontDatabase::addApplicationFont(dir.filePath(name));
}

} // namespace ostrevin
