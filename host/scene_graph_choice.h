#pragma once

#include <QString>

namespace ostrevin {

// Where the kernel lists the machine's devices; a test hands in a folder of its own.
inline constexpr char kDeviceFolder[] = "/dev";

// Picks Qt Quick's renderer before the first window is made. Where the machine has no
// graphics hardware, OpenGL is only Mesa's software rasteriser (llvmpipe): starting it
// loads LLVM and compiles shaders, which costs more time and memory at start than the
// whole rest of the window, and every frame is still drawn by the CPU. Qt Quick's own
// software renderer draws the program's screens (no shader effects) with QPainter for
// far less. Everywhere else Qt's own choice stands.
void chooseSceneGraphBackend(const QString &deviceFolder = QString::fromLatin1(kDeviceFolder));

// True when `deviceFolder` shows no sign of graphics hardware a driver could use.
bool hasNoGraphicsHardware(const QString &deviceFolder = QString::fromLatin1(kDeviceFolder));

} // namespace ostrevin
