/*
 * Filters the events of the item's window and reduces them to one flag, set by a pointer move over
 * the visible item. Both setItem and the item's windowChanged signal lead to watch, which moves
 * the filter to the new window.
 */
#include "app/core/notices/pointer_arrival.h"

#include <QMouseEvent>

namespace ostrevin {

PointerArrival::PointerArrival(QObject *parent) : QObject(parent) {}

PointerArrival::~PointerArrival()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

void PointerArrival::setItem(QQuickItem *item)
{
    if (m_item == item)
        return;
    disconnect(m_windowChanged);
    disconnect(m_visibleChanged);
    m_item = item;
    watch(item ? item->window() : nullptr);
    if (item) {
        m_windowChanged = connect(item, &QQuickItem::windowChanged, this, &PointerArrival::watch);
        m_visibleChanged = connect(item, &QQuickItem::visibleChanged, this, [this] {
            if (!m_item || !m_item->isVisible())
                setArrived(false);
        });
    }
    // watch returns early when the new item shares the old one's window, so the flag is cleared
    // here too.
    setArrived(false);
    emit itemChanged();
}

void PointerArrival::watch(QQuickWindow *window)
{
    if (m_window == window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (window)
        window->installEventFilter(this);
    setArrived(false);
}

bool PointerArrival::eventFilter(QObject *watched, QEvent *event)
{
    // The platform's pointer moves reach the window as mouse moves; the hover Qt Quick
    // sends to an item appearing under the pointer does not come this way.
    if (watched == m_window && m_item) {
        if (event->type() == QEvent::MouseMove) {
            // contains() expects the item's own coordinates: for an unscaled item at scene (100,
            // 50), a move to (110, 60) becomes (10, 10).
            const QPointF at = m_item->mapFromScene(static_cast<QMouseEvent *>(event)->scenePosition());
            setArrived(m_item->isVisible() && m_item->contains(at));
        } else if (event->type() == QEvent::Leave) {
            // Once the pointer is outside the window, no further move may come to clear the flag.
            setArrived(false);
        }
    }
    return false;
}

void PointerArrival::setArrived(bool arrived)
{
    if (m_arrived == arrived)
        return;
    m_arrived = arrived;
    emit arrivedChanged();
}

} // namespace ostrevin
