#include "host/scene_graph_choice.h"

#include <QDir>
#include <QFileInfo>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <algorithm>

namespace ostrevin {

bool hasNoGraphicsHardware(const QString &deviceFolder)
{
#if defined(Q_OS_LINUX)
    // Every hardware OpenGL or Vulkan driver (Mesa's, and NVIDIA's with its DRM
    // module) opens a DRM render node; NVIDIA's older setup opens nvidiactl.
    const QDir devices(deviceFolder);
    const QStringList dri = QDir(devices.filePath(QStringLiteral("dri"))).entryList(QDir::Files | QDir::System);
    const bool renderNode = std::any_of(dri.begin(), dri.end(),
                                        [](const QString &name) { return name.startsWith(QStringLiteral("renderD")); });
    return !renderNode && !QFileInfo::exists(devices.filePath(QStringLiteral("nvidiactl")));
#else
    Q_UNUSED(deviceFolder)
    return false; // macOS and Windows always have an accelerated graphics API
#endif
}

void chooseSceneGraphBackend(const QString &deviceFolder)
{
    if (hasNoGraphicsHardware(deviceFolder))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

} // namespace ostrevin
