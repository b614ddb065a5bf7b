#include "app/core/theme/theme_singleton.h"

#include "app/core/theme/font_families.h"

#include <QFontDatabase>

namespace ostrevin {

ThemeSingleton::ThemeSingleton(QObject *parent) : QObject(parent) {}

QVariantMap ThemeSingleton::colors() const
{
    QVariantMap result;
    for (const tokens::ColorRole &role : tokens::colorRoles)
        result.insert(QString::fromLatin1(role.name.data(), qsizetype(role.name.size())), color(role.member));
    return result;
}

QString ThemeSingleton::iconFamilyOutlined() const { return fonts::candidates(fonts::symbolsOutlined).constFirst(); }

QString ThemeSingleton::iconFamilyRounded() const { return fonts::candidates(fonts::symbolsRounded).constFirst(); }

QString ThemeSingleton::iconFamilyFilled() const
{
    const QString family = QStringLiteral("Material Icons");
    return QFontDatabase::hasFamily(family) ? family : QString();
}

bool ThemeSingleton::iconsAvailable() const
{
    return fonts::isInstalled(fonts::symbolsOutlined) && fonts::isInstalled(fonts::symbolsRounded);
}

} // namespace ostrevin
