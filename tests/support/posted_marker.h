#pragma once

#include <QMetaObject>
#include <QObject>
#include <QTest>
#include <QTimer>

namespace ostrevin::test {

// The event that ends a check that something did not happen: a queued call and a zero
// timer posted now, awaited. Whatever was posted before them (an answer, a held-back
// state) has been handled once they have.
inline bool postedBeforeNowHandled(int timeoutMs = 10000)
{
    bool timer = false;
    bool queued = false;
    QObject context;
    QTimer::singleShot(0, &context, [&timer] { timer = true; });
    QMetaObject::invokeMethod(
        &context, [&queued] { queued = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&] { return timer && queued; }, timeoutMs);
}

} // namespace ostrevin::test
