#include "app/core/router/frame_request.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>

namespace ostrevin {

void FrameRequest::drawSoon(QQuickItem *item) const
{
    QQuickWindow *window = item ? item->window() : nullptr;
    if (window && window->isExposed())
        // Ahead of the old page's deletion and other tidying the switch queued.
        QCoreApplication::postEvent(window, new QEvent(QEvent::UpdateRequest), Qt::HighEventPriority);
}

} // namespace ostrevin
