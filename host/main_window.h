#pragma once

#include <QJsonObject>
#include <QQuickWindow>

#include <memory>

namespace ostrevin {

class ViewController;

// The one window. Its frame, title and look come from the main interface resource;
// awakeFromNib puts the engine's view in it and registers the native services.
class MainWindow : public QQuickWindow {
    Q_OBJECT
public:
    static std::unique_ptr<MainWindow> fromInterface(const QJsonObject &interface);

    void awakeFromNib();
    void setContentViewController(ViewController *controller);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    MainWindow() = default;
    void fitContent();

    ViewController *m_controller = nullptr;
};

} // namespace ostrevin
