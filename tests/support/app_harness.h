#pragma once

#include "app/app_runtime.h"
#include "tests/support/fake_platform.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <memory>
#include <vector>

namespace ostrevin {
class AppRouter;
class NoticeHost;
namespace di {
class ProviderContainer;
}
} // namespace ostrevin

namespace ostrevin::test {

// The whole application as the entry point starts it, in an offscreen window of the
// test process, over fake native services. `overrides` join the container (for
// example a client pointed at the test's own server).
class AppHarness {
public:
    explicit AppHarness(std::vector<di::Override> overrides = {}, QSize size = {480, 760});
    ~AppHarness();

    // Overrides that send the program's requests to `origin` (a test server) with the
    // given waits, over the container's one TokenStorage.
    static std::vector<di::Override> backendAt(const QString &origin, int receiveTimeoutMs = 15000,
                                               int totalTimeoutMs = 60000);

    FakePlatform platform;

    // Runs start-up; false when the root did not appear.
    bool start();
    // Starts it without waiting for the root (a keychain that waits for the user).
    bool begin();

    QQuickWindow *window() { return m_window.get(); }
    QQmlEngine *engine() { return m_engine.get(); }
    di::ProviderContainer &container();
    AppRouter *router();
    NoticeHost *notices();
    QString location();

    // The visible item with this objectName on the top page (or anywhere in the window).
    QQuickItem *item(const QString &objectName) const;
    // Waits until the router shows `location` and its page is built.
    bool waitForLocation(const QString &location, int timeoutMs = 10000);

    // Presses Tab `count` times and gives the accessible name of each control reached.
    QStringList tabStops(int count);

    void click(QQuickItem *item);
    void type(const QString &text);
    void key(Qt::Key key);

private:
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<AppRuntime> m_runtime;
    std::unique_ptr<QQuickItem> m_rootItem;
};

} // namespace ostrevin::test
