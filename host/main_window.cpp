/*
 * Builds the window from a JSON object and fills it with the QML engine's view. Title, sizes and
 * colour are set first; then the controller is made, its view installed and the plug-ins
 * registered, all in one event loop turn. Later resizes refit the view.
 */
#include "host/main_window.h"

#include "embedding/view_controller.h"
#include "host/generated_plugin_registrant.h"
#include "host/log_category.h"

#include <QQuickItem>

namespace ostrevin {

std::unique_ptr<MainWindow> MainWindow::fromInterface(const QJsonObject &interface)
{
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<MainWindow> window(new MainWindow());
    window->setTitle(interface.value(QStringLiteral("title")).toString());
    window->resize(interface.value(QStringLiteral("width")).toInt(), interface.value(QStringLiteral("height")).toInt());
    window->setMinimumSize(QSize(interface.value(QStringLiteral("minimumWidth")).toInt(),
                                 interface.value(QStringLiteral("minimumHeight")).toInt()));
    window->setColor(QColor(interface.value(QStringLiteral("color")).toString()));
    window->awakeFromNib();
    return window;
}

void MainWindow::awakeFromNib()
{
    auto *controller = new ViewController(this);
    const QRect frame = geometry();
    setContentViewController(controller);
    // Installing the view may resize the window; the interface resource's frame wins.
    setGeometry(frame);
    RegisterGeneratedPlugins(controller);
    // Connecting after construction misses nothing, because the controller queues its start and
    // cannot emit before this turn ends.
    connect(controller, &ViewController::engineFailed, this, [](const QString &message) {
        qCWarning(lcHost).noquote() << QStringLiteral("the application library could not be started:") << message;
    });
}

void MainWindow::setContentViewController(ViewController *controller)
{
    m_controller = controller;
    // This sets the visual parent only; the controller still owns the view.
    controller->view()->setParentItem(contentItem());
    fitContent();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QQuickWindow::resizeEvent(event);
    fitContent();
}

void MainWindow::fitContent()
{
    // Null until a controller is installed, so an earlier resize does nothing.
    if (m_controller)
        m_controller->view()->setSize(size());
}

} // namespace ostrevin
