/*
 * Shows a notice window built from QML and suspends until it is hidden. The engine lives in the
 * coroutine's frame and owns the window, so both last exactly as long as the wait.
 */
#include "host/unresponsive_notice.h"

#include "host/log_category.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <QCoro/QCoroSignal>

namespace ostrevin {

QCoro::Task<> sayRunningInstanceDoesNotAnswer()
{
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/host/NotResponding.qml")));
    auto *window = engine.rootObjects().isEmpty() ? nullptr
                                                  : qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window) {
        qCWarning(lcHost, "the window saying that the program does not answer could not be built");
        co_return;
    }
    window->show();
    // A new process's window takes the focus, so that Enter and Escape reach it.
    window->requestActivate();
    // Checked again after each signal, because visibleChanged reports showing as well as hiding.
    while (window->isVisible())
        co_await qCoro(window, &QWindow::visibleChanged);
}

} // namespace ostrevin
