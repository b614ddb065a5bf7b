#include "host/app_delegate.h"

#include "host/main_window.h"
#include "host/scene_graph_choice.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickStyle>

namespace ostrevin {

AppDelegate::AppDelegate(QGuiApplication *application) : QObject(application), m_application(application)
{
    QGuiApplication::setApplicationName(QStringLiteral("Ostrevin"));
    QGuiApplication::setApplicationVersion(QStringLiteral(OSTREVIN_VERSION));
    // The desktop entry's name, as the window's app id: the shell shows this window under
    // the entry's icon (the window class "Ostrevin" matches its StartupWMClass).
    QGuiApplication::setDesktopFileName(QStringLiteral("hu.ostrevin.desktop"));
    QGuiApplication::setQuitOnLastWindowClosed(applicationShouldTerminateAfterLastWindowClosed());
}

AppDelegate::~AppDelegate() = default;

QWindow *AppDelegate::window() const { return m_window.get(); }

void AppDelegate::applicationDidFinishLaunching()
{
    QFile file(QStringLiteral(":/host/MainWindow.json"));
    file.open(QIODevice::ReadOnly);
    const QJsonObject interface = QJsonDocument::fromJson(file.readAll()).object();

    // The style must be chosen before the engine first loads Qt Quick Controls, and the
    // renderer before the first window is made.
    QQuickStyle::setStyle(interface.value(QStringLiteral("style")).toString());
    chooseSceneGraphBackend();
    m_window = MainWindow::fromInterface(interface);
    m_window->show();
}

} // namespace ostrevin
