/*
 * Answers QML's icon font properties from the font lookup. The outlined and rounded names are the
 * first candidate, so that list must not be empty; the filled font has no say in iconsAvailable().
 */
#include "app/core/theme/theme_singleton.h"

#include "app/core/theme/font_families.h"

namespace ostrevin {

ThemeSingleton::ThemeSingleton(QObject *parent) : QObject(parent) {}

QString ThemeSingleton::iconFamilyOutlined() const { return fonts::candidates(fonts::symbolsOutlined).constFirst(); }

QString ThemeSingleton::iconFamilyRounded() const { return fonts::candidates(fonts::symbolsRounded).constFirst(); }

QString ThemeSingleton::iconFamilyFilled() const { return fonts::installedName(fonts::iconsFilled); }

bool ThemeSingleton::iconsAvailable() const
{
    return fonts::isInstalled(fonts::symbolsOutlined) && fonts::isInstalled(fonts::symbolsRounded);
}

} // namespace ostrevin
