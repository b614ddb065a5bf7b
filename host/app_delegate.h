#pragma once

#include <QObject>

#include <memory>

class QGuiApplication;
class QWindow;

namespace ostrevin {

class MainWindow;

// Makes the main window from the main interface resource and decides how the
// program ends: with its last window.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(QGuiApplication *application);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();
    static bool applicationShouldTerminateAfterLastWindowClosed() { return true; }
    QWindow *window() const;

private:
    QGuiApplication *m_application;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace ostrevin
