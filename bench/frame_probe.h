#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace ostrevin::bench {

// Watches a window from outside: counts the frames it swaps and tells when a state of
// its items first reaches the screen. A condition is checked on the GUI thread each
// time the window prepares a frame (afterAnimating); the moment it is reached is the
// swap of the first frame synchronised while it held, on whichever thread renders.
class FrameProbe : public QObject {
    Q_OBJECT
public:
    explicit FrameProbe(QQuickWindow *window, QObject *parent = nullptr);

    // `reached` runs once, on the GUI thread, with the monotonic time of that swap.
    void watch(std::function<bool()> condition, std::function<void(std::int64_t)> reached);

    std::int64_t firstFrameNs() const { return m_firstFrameNs.load(); }
    long framesSwapped() const { return m_frames.load(); }
    QQuickWindow *window() const { return m_window; }

signals:
    void firstFrame(qint64 atNs);

private:
    struct Watch {
        std::function<bool()> condition;
        std::function<void(std::int64_t)> reached;
        std::atomic<int> stage{0}; // 0 waiting, 1 held at afterAnimating, 2 synchronised, 3 done
        std::atomic<std::int64_t> atNs{0};
    };

    void onAfterAnimating();
    void onAfterSynchronizing();
    void onFrameSwapped();
    void deliver();

    QPointer<QQuickWindow> m_window;
    std::vector<std::shared_ptr<Watch>> m_watches; // changed on the GUI thread, read by the render thread
    std::mutex m_watchesLock;
    std::atomic<long> m_frames{0};
    std::atomic<std::int64_t> m_firstFrameNs{0};
};

// Small helpers to look at the items of a window without knowing their types.
QQuickItem *findVisibleItem(QQuickItem *root, const QString &objectName);
bool isWithin(const QQuickItem *item, const QQuickItem *ancestor);
// The first object under `root` (items and their QObject children) whose "router"
// property holds an object.
QObject *findRouter(QQuickItem *root);

} // namespace ostrevin::bench
