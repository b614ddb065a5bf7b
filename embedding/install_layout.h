#pragma once

#include <QString>

namespace ostrevin {

// Where the program's own libraries (App, the plug-ins) and its assets (fonts) sit,
// relative to the program itself. Two layouts:
// - a prefix tree (the build tree, an installed copy, the Debian package):
//   <prefix>/bin/<program>, <prefix>/<libDir>/, <prefix>/share/ostrevin/;
// - a macOS application bundle: X.app/Contents/MacOS/<program>,
//   X.app/Contents/Frameworks/, X.app/Contents/Resources/.
struct InstallLayout {
    QString libraryDir;
    QString assetsDir;
};

// Pure: reads no file, so both layouts are tested on any system. executablePath is the
// program's absolute path; libDir the private library folder relative to the prefix
// ("lib", or "lib/<multiarch>/ostrevin" in the Debian package), unused in a bundle.
InstallLayout installLayoutFor(const QString &executablePath, const QString &libDir);

} // namespace ostrevin
