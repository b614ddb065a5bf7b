#include "embedding/install_layout.h"

#include <QDir>
#include <QFileInfo>

namespace ostrevin {

namespace {
QString parentOf(const QString &path) { return QFileInfo(path).path(); }
QString nameOf(const QString &path) { return QFileInfo(path).fileName(); }
QString joined(const QString &dir, const QString &relative)
{
    return QDir::cleanPath(dir + QLatin1Char('/') + relative);
}
} // namespace

InstallLayout installLayoutFor(const QString &executablePath, const QString &libDir)
{
    const QString programDir = parentOf(QDir::cleanPath(executablePath));
    const QString upper = parentOf(programDir);
    // A bundle is known by its shape alone: the program in Contents/MacOS of a folder
    // named *.app. Anything else is a prefix tree with the program in bin/.
    if (nameOf(programDir) == QLatin1String("MacOS") && nameOf(upper) == QLatin1String("Contents")
        && nameOf(parentOf(upper)).endsWith(QLatin1String(".app")))
        return {joined(upper, QStringLiteral("Frameworks")), joined(upper, QStringLiteral("Resources"))};
    return {joined(upper, libDir), joined(upper, QStringLiteral("share/ostrevin"))};
}

} // namespace ostrevin
