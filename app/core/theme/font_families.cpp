/*
 * Maps the theme's family names to the names a font may be installed under and picks the first one
 * present.
 */
#include "app/core/theme/font_families.h"

#include <QFontDatabase>

namespace ostrevin::fonts {

QStringList candidates(const QString &family)
{
    if (family == plusJakartaSans)
        return {QStringLiteral("Plus Jakarta Sans"), family};
    if (family == symbolsOutlined)
        return {QStringLiteral("Material Symbols Outlined"), family};
    if (family == symbolsRounded)
        return {QStringLiteral("Material Symbols Rounded"), family};
    // The shipped cut of Material Icons, else the system's whole font.
    if (family == iconsFilled)
        return {QStringLiteral("Ostrevin Filled Icons"), QStringLiteral("Material Icons")};
    // Any other family, such as Sora, is its own only candidate.
    return {family};
}

QString installedName(const QString &family)
{
    // Nothing is cached: the database is asked each time, so a font registered later is found by
    // the next call.
    for (const QString &name : candidates(family)) {
        if (QFontDatabase::hasFamily(name))
            return name;
    }
    return {};
}

bool isInstalled(const QString &family) { return !installedName(family).isEmpty(); }

} // namespace ostrevin::fonts
