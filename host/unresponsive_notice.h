#pragma once

#include <QPointer>

#include <memory>

class QQmlApplicationEngine;
class QQuickWindow;

namespace ostrevin {

// Tells the user, in a small window of this process, that Ostrevin already runs but its
// window does not answer. The application library is not loaded: this process must not
// touch the keychain.
class UnresponsiveNotice {
public:
    // Builds and shows the window.
    UnresponsiveNotice();
    ~UnresponsiveNotice();
    UnresponsiveNotice(const UnresponsiveNotice &) = delete;
    UnresponsiveNotice &operator=(const UnresponsiveNotice &) = delete;

    // Until the user closes it (or close() does).
    bool isOpen() const;
    void close();

private:
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QPointer<QQuickWindow> m_window;
};

} // namespace ostrevin
