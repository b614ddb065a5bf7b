#pragma once

#include <QString>
#include <QStringList>

namespace ostrevin::fonts {

// The families by the names the theme uses for them.
inline const QString plusJakartaSans = QStringLiteral("PlusJakartaSans");
inline const QString sora = QStringLiteral("Sora");
inline const QString symbolsOutlined = QStringLiteral("MaterialSymbolsOutlined");
inline const QString symbolsRounded = QStringLiteral("MaterialSymbolsRounded");
inline const QString iconsFilled = QStringLiteral("MaterialIconsFilled");

// The family names to ask the font database for, best first: the name that the
// shipped file registers (its name table says "Plus Jakarta Sans", not
// "PlusJakartaSans"), then the theme's own spelling. When none is installed, Qt's font
// matching falls back to the system font, so a missing file never stops drawing.
QStringList candidates(const QString &family);

// The first candidate the font database has, or empty when none is installed.
QString installedName(const QString &family);

// Whether one of the candidates is installed; for icon fonts, whose ligature names
// would otherwise be drawn as words.
bool isInstalled(const QString &family);

} // namespace ostrevin::fonts
