#pragma once

#include "app/core/di/provider.h"
#include "app/core/di/provider_scope.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariantMap>

class QQmlComponent;

namespace ostrevin {

// Runs start-up: computes the device header map, makes the container's scope with the
// one override and attaches the root view to the window. While it waits for the
// keychain the window shows the start-up wait page. When the secure store cannot give
// a device identifier it shows the start-up error page, whose "Újra" runs start-up
// again.
class AppRuntime : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the entry point")
public:
    // `overrides` join the header map in the container (tests point the client at
    // their own server this way).
    explicit AppRuntime(std::vector<di::Override> overrides = {}, QObject *parent = nullptr);

    QCoro::Task<> start();
    Q_INVOKABLE void retry();

    ProviderScope *scope() const { return m_scope; }
    QObject *root() const { return m_root; }

signals:
    void rootShown();

private:
    // False when the page could not be built (the log says why); the old page is gone.
    bool showRoot(const QString &file, const QVariantMap &properties = {});
    void showWaitPage();
    void createWaitPage();
    void removeWaitPage();
    void attach(QObject *page);
    void preloadViews();

    std::vector<di::Override> m_overrides;
    QPointer<QObject> m_root;
    QQmlComponent *m_waitPageComponent = nullptr;
    QPointer<QObject> m_waitPage;
    bool m_waiting = false; // for the keychain, before a root is shown
    QPointer<ProviderScope> m_scope;
    bool m_starting = false;
    bool m_preloaded = false;
};

} // namespace ostrevin
