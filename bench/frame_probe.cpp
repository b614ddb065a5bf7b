/*
 * Times when a wanted state of the window's items reaches the screen by driving each watch through
 * numbered stages from the window's own frame signals. watch() queues a condition,
 * onAfterAnimating() tests it, onAfterSynchronizing() marks the frame that carries it, and
 * onFrameSwapped() stamps the time and posts deliver() to run the callbacks. Stages and times are
 * atomic because rendering may happen on another thread. The free functions walk the item tree for
 * conditions and callers.
 */
#include "bench/frame_probe.h"

#include "bench/clock.h"

#include <QQuickItem>

namespace ostrevin::bench {

FrameProbe::FrameProbe(QQuickWindow *window, QObject *parent) : QObject(parent), m_window(window)
{
    // Direct connections run each handler inside the signal, on the emitting thread. Queued ones
    // would run after the frame had moved on, and the swap time would include event loop delay.
    connect(window, &QQuickWindow::afterAnimating, this, &FrameProbe::onAfterAnimating, Qt::DirectConnection);
    connect(window, &QQuickWindow::afterSynchronizing, this, &FrameProbe::onAfterSynchronizing, Qt::DirectConnection);
    connect(window, &QQuickWindow::frameSwapped, this, &FrameProbe::onFrameSwapped, Qt::DirectConnection);
}

void FrameProbe::watch(std::function<bool()> condition, std::function<void(std::int64_t)> reached)
{
    auto watch = std::make_shared<Watch>();
    watch->condition = std::move(condition);
    watch->reached = std::move(reached);
    {
        const std::lock_guard lock(m_watchesLock);
        m_watches.push_back(std::move(watch));
    }
    // A state that is already on screen still needs a frame to be seen reached.
    if (m_window)
        m_window->update();
}

void FrameProbe::onAfterAnimating()
{
    // Only the GUI thread changes the list, and this runs on it: no lock needed to read.
    for (const auto &watch : m_watches) {
        int waiting = 0;
        if (watch->stage.load() == 0 && watch->condition())
            watch->stage.compare_exchange_strong(waiting, 1);
    }
}

void FrameProbe::onAfterSynchronizing()
{
    // The GUI thread is blocked here, so the list cannot change under us.
    for (const auto &watch : m_watches) {
        // Only stage 1 advances, so a watch added after this frame's check stays at 0 and cannot
        // claim its swap.
        int held = 1;
        watch->stage.compare_exchange_strong(held, 2);
    }
}

void FrameProbe::onFrameSwapped()
{
    // Read before taking the lock, so waiting for it does not count as frame time.
    const std::int64_t now = monotonicNs();
    ++m_frames;
    std::int64_t none = 0;
    if (m_firstFrameNs.compare_exchange_strong(none, now))
        QMetaObject::invokeMethod(
            this, [this, now] { emit firstFrame(now); }, Qt::QueuedConnection);
    bool any = false;
    const std::lock_guard lock(m_watchesLock);
    for (const auto &watch : m_watches) {
        int synced = 2;
        if (watch->stage.compare_exchange_strong(synced, 3)) {
            // Stored while the lock is held, so deliver() cannot find stage 3 without its time.
            watch->atNs = now;
            any = true;
        }
    }
    if (any)
        QMetaObject::invokeMethod(this, &FrameProbe::deliver, Qt::QueuedConnection);
}

void FrameProbe::deliver()
{
    // Two swaps may queue two calls; the first can take both watches and the second then finds
    // none.
    std::vector<std::shared_ptr<Watch>> done;
    {
        const std::lock_guard lock(m_watchesLock);
        std::erase_if(m_watches, [&done](const std::shared_ptr<Watch> &watch) {
            if (watch->stage.load() != 3)
                return false;
            done.push_back(watch);
            return true;
        });
    }
    // Outside the lock: a callback may start watching for the next state.
    for (const auto &watch : done)
        watch->reached(watch->atNs.load());
}

QQuickItem *findVisibleItem(QQuickItem *root, const QString &objectName)
{
    // A hidden item ends the search of its whole subtree.
    if (!root || !root->isVisible())
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findVisibleItem(child, objectName))
            return found;
    return nullptr;
}

bool isWithin(const QQuickItem *item, const QQuickItem *ancestor)
{
    // An item counts as within itself; a null item gives false.
    for (; item; item = item->parentItem())
        if (item == ancestor)
            return true;
    return false;
}

QObject *findRouter(QQuickItem *root)
{
    if (!root)
        return nullptr;
    // A "router" property that holds null does not stop the search; the children are still tried.
    if (root->metaObject()->indexOfProperty("router") >= 0)
        if (auto *router = qvariant_cast<QObject *>(root->property("router")))
            return router;
    for (QQuickItem *child : root->childItems())
        if (QObject *router = findRouter(child))
            return router;
    return nullptr;
}

} // namespace ostrevin::bench
