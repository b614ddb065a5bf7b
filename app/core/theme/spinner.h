#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace ostrevin {

// Material's circular indeterminate progress indicator. It paces its own frames with a
// timer at no more than 60 per second instead of using a QML animation: animations
// redraw as fast as the render loop runs, which without vsync (no GPU, offscreen) is
// well over a thousand frames per second. When stopped, hidden (itself, an ancestor or
// its window) it draws nothing and asks for no frames.
class Spinner : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY strokeWidthChanged)
    // True while frames are being scheduled.
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
public:
    static constexpr int framesPerSecond = 60;

    explicit Spinner(QQuickItem *parent = nullptr);

    bool running() const { return m_running; }
    void setRunning(bool running);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(qreal width);
    bool animating() const { return m_frameTimer.isActive(); }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void runningChanged();
    void colorChanged();
    void strokeWidthChanged();
    void animatingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *data) override;

private:
    void updateActivity();
    void nextFrame();
    void scheduleNextFrame();

    bool m_running = true;
    QColor m_color;
    qreal m_strokeWidth = 4;
    QPointer<QQuickWindow> m_window;
    QTimer m_frameTimer;
    QElapsedTimer m_clock;
    qreal m_nextFrameDue = 0; // ms on m_clock
    qint64 m_playTime = 0;    // ms into the animation, advanced by the frame timer
    // What paint() draws, copied while the GUI thread waits for the scene graph.
    qint64 m_paintedPlayTime = 0;
    bool m_paintArc = false;
};

} // namespace ostrevin
