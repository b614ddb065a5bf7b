/*
 * Draws a turning arc that a single-shot timer redraws frame by frame. updateActivity() starts or
 * stops the timer whenever the running flag, the item's visibility or its window changes. Each
 * timeout goes to nextFrame(), which reads the clock, asks for a repaint and sets the timer again.
 * updatePaintNode() then copies the state that paint() draws from.
 */
#include "app/core/theme/spinner.h"

#include "app/core/theme/app_theme.h"

#include <QEasingCurve>
#include <QPainter>
#include <QQuickWindow>

#include <algorithm>
#include <array>
#include <cmath>

namespace ostrevin {

namespace {

// Material's indeterminate circular motion: four cycles in which the head sweeps ahead
// and the tail catches up, while the whole arc turns.
constexpr qint64 totalDuration = 5400;
constexpr qreal expandDuration = 667;
constexpr qreal collapseDuration = 667;
// Cycles start 1350 ms apart, a quarter of the total, and each tail sets off 667 ms after its
// head, just as the head arrives.
constexpr std::array<qreal, 4> expandDelays{0, 1350, 2700, 4050};
constexpr std::array<qreal, 4> collapseDelays{667, 2017, 3367, 4717};
// Keeps the arc from vanishing: it spans 20 degrees when the tail has caught up and 270 when the
// head is fully ahead.
constexpr qreal tailOffsetDegrees = -20;
constexpr qreal extraDegreesPerCycle = 250;
// With four cycles of 250 degrees this makes 2520, exactly seven turns, so the arc ends where it
// began and the wrap does not show. Change one number and the others must follow.
constexpr qreal constantRotationDegrees = 1520;
constexpr qreal frameInterval = 1000.0 / Spinner::framesPerSecond;

// Stays at 0 before the start and at 1 after the end, so a finished cycle keeps adding its full
// 250 degrees.
qreal fractionIn(qreal playTime, qreal start, qreal duration)
{
    return std::clamp((playTime - start) / duration, 0.0, 1.0);
}

// Tail and head of the arc, in degrees clockwise from twelve o'clock.
std::pair<qreal, qreal> arcAt(qint64 playTime)
{
    static const QEasingCurve fastOutSlowIn = [] {
        QEasingCurve curve(QEasingCurve::BezierSpline);
        curve.addCubicBezierSegment({0.4, 0.0}, {0.2, 1.0}, {1.0, 1.0});
        return curve;
    }();
    const auto t = qreal(playTime % totalDuration);
    qreal tail = t / totalDuration * constantRotationDegrees + tailOffsetDegrees;
    qreal head = t / totalDuration * constantRotationDegrees;
    // At 667 ms the rotation is about 188 degrees; the first head step is complete and no tail
    // step has begun, so the arc runs from about 168 to 438.
    for (std::size_t cycle = 0; cycle < expandDelays.size(); ++cycle) {
        head += fastOutSlowIn.valueForProgress(fractionIn(t, expandDelays[cycle], expandDuration))
            * extraDegreesPerCycle;
        tail += fastOutSlowIn.valueForProgress(fractionIn(t, collapseDelays[cycle], collapseDuration))
            * extraDegreesPerCycle;
    }
    return {tail, head};
}

} // namespace

Spinner::Spinner(QQuickItem *parent)
    : QQuickPaintedItem(parent), m_color(QColor::fromRgba(AppTheme::light().colorScheme.primary))
{
    setImplicitSize(36, 36);
    setAntialiasing(true);
    m_frameTimer.setSingleShot(true);
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_frameTimer, &QTimer::timeout, this, &Spinner::nextFrame);
}

void Spinner::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    emit runningChanged();
    updateActivity();
    update(); // a stopped spinner draws nothing
}

void Spinner::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void Spinner::setStrokeWidth(qreal width)
{
    // The comparison is relative, so next to a width of 0 only an exact 0 counts as equal.
    if (qFuzzyCompare(m_strokeWidth, width))
        return;
    m_strokeWidth = width;
    emit strokeWidthChanged();
    update();
}

void Spinner::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickPaintedItem::itemChange(change, data);
    if (change == ItemSceneChange) {
        // The old window is let go first, or its visibility would go on driving a spinner that has
        // left it. The new window is null when the item leaves the scene, which stops the motion.
        if (m_window)
            disconnect(m_window, &QWindow::visibleChanged, this, &Spinner::updateActivity);
        m_window = data.window;
        if (m_window)
            connect(m_window, &QWindow::visibleChanged, this, &Spinner::updateActivity);
    }
    if (change == ItemSceneChange || change == ItemVisibleHasChanged)
        updateActivity();
}

void Spinner::updateActivity()
{
    const bool shouldAnimate = m_running && isVisible() && m_window && m_window->isVisible();
    // The timer doubles as the "animating" flag. nextFrame() sets it again before returning, so
    // between frames it is active, and a call that changes nothing neither restarts the motion nor
    // signals.
    if (shouldAnimate == m_frameTimer.isActive())
        return;
    if (shouldAnimate) {
        // The motion starts over each time the spinner appears, as a new one would.
        m_clock.start();
        m_playTime = 0;
        m_nextFrameDue = 0;
        update();
        scheduleNextFrame();
    } else {
        m_frameTimer.stop();
    }
    emit animatingChanged();
}

void Spinner::nextFrame()
{
    // Taken from the clock, not counted in frames, so after a stall the arc appears where it would
    // have been.
    m_playTime = m_clock.elapsed();
    update();
    scheduleNextFrame();
}

void Spinner::scheduleNextFrame()
{
    // Frames are due every 1/60 s. A late frame moves the schedule on rather than
    // catching up, so a stall is never followed by a burst.
    const qreal now = qreal(m_clock.nsecsElapsed()) / 1e6;
    // Counting from the last due time keeps rounding errors from adding up: frames fall due at
    // 16.67, 33.33 and 50 ms.
    m_nextFrameDue += frameInterval;
    if (m_nextFrameDue < now)
        m_nextFrameDue = now + frameInterval;
    // Rounded up so that a frame doesn't come before it is due; the waits then alternate between
    // 17 and 16 ms.
    m_frameTimer.start(int(std::ceil(m_nextFrameDue - now)));
}

QSGNode *Spinner::updatePaintNode(QSGNode *node, UpdatePaintNodeData *data)
{
    // Runs while the GUI thread is held for the scene graph's sync, so paint() gets a play time
    // and flag that cannot change under it.
    m_paintedPlayTime = m_playTime;
    m_paintArc = m_running;
    return QQuickPaintedItem::updatePaintNode(node, data);
}

void Spinner::paint(QPainter *painter)
{
    if (!m_paintArc)
        return;
    // At play time 0 this is -20 and 0, which become a start of 110 degrees (1760 sixteenths) and
    // a span of -320, negative for clockwise.
    const auto [tail, head] = arcAt(m_paintedPlayTime);
    // The pen is centred on its path, so without the inset half the stroke would fall outside the
    // item: a width of 4 shrinks a 36 box to 32.
    const qreal inset = m_strokeWidth / 2;
    const QRectF box = QRectF(0, 0, width(), height()).adjusted(inset, inset, -inset, -inset);
    QPen pen(m_color, m_strokeWidth);
    pen.setCapStyle(Qt::SquareCap);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen);
    // QPainter measures angles counter-clockwise from three o'clock, in 1/16 degree.
    painter->drawArc(box, qRound((90 - tail) * 16), -qRound((head - tail) * 16));
}

} // namespace ostrevin
