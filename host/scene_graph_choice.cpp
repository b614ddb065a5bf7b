#include "host/scene_graph_choice.h"

#include <QDir>
#include <QFileInfo>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <algorithm>

namespace ostrevin {

bool hasNoGraphicsHardware()
{
#if defined(Q_OS_LINUX)
    // Every hardware OpenGL or Vulkan driver (Mesa's, and NVIDIA's with its DRM
    // module) opens a DRM render node; NVIDIA's older setup opens /dev/nvidiactl.
    const QStringList devices = QDir(QStringLiteral("/dev/dri")).entryList(QDir::Files | QDir::System);
    const bool renderNode = std::any_of(devices.begin(), devices.end(),
                                        [](const QString &name) { return name.startsWith(QStringLiteral("renderD")); });
    return !renderNode && !QFileInfo::exists(QStringLiteral("/dev/nvidiactl"));
#else
    return false; // macOS and Windows always have an accelerated graphics API
#endif
}

void chooseSceneGraphBackend()
{
    if (hasNoGraphicsHardware())
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

} // namespace ostrevin
