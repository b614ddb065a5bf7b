#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>

namespace ostrevin {

class ProviderScope;

// Runs start-up: computes the device header map, makes the container's scope with the
// one override and attaches the root view to the window. When the secure store cannot
// give a device identifier it shows the start-up error page, whose "Újra" runs
// start-up again.
class AppRuntime : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the entry point")
public:
    static AppRuntime &instance();

    QCoro::Task<> start();
    Q_INVOKABLE void retry();

private:
    void showRoot(const QString &file, ProviderScope *scope);

    QPointer<QObject> m_root;
    QPointer<ProviderScope> m_scope;
    bool m_starting = false;
};

} // namespace ostrevin
