#include "host/unresponsive_notice.h"

#include "host/log_category.h"
#include "host/scene_graph_choice.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>

namespace ostrevin {

UnresponsiveNotice::UnresponsiveNotice()
{
    // The same renderer as the main window: no Mesa software OpenGL for a small notice.
    chooseSceneGraphBackend();
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->load(QUrl(QStringLiteral("qrc:/host/NotResponding.qml")));
    if (!m_engine->rootObjects().isEmpty())
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
    if (!m_window) {
        qCWarning(lcHost, "the window saying that the program does not answer could not be built");
        return;
    }
    m_window->show();
    // A new process's window takes the focus, so that Enter and Escape reach it.
    m_window->requestActivate();
}

UnresponsiveNotice::~UnresponsiveNotice() = default;

bool UnresponsiveNotice::isOpen() const { return m_window && m_window->isVisible(); }

void UnresponsiveNotice::close()
{
    if (m_window)
        m_window->close();
}

} // namespace ostrevin
