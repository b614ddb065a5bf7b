#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QQuickItem>

namespace ostrevin {

// Asks for the frame that shows a new page on the next turn of the event loop. Qt
// otherwise waits for its update timer (5 ms on Linux), which gathers many small changes
// into one frame; a page switch is one change, complete when the page is built, and
// the user is waiting for it.
class FrameRequest : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The window of `item` draws as soon as the loop is free. The update Qt scheduled
    // still comes; with nothing changed since, it draws nothing new.
    Q_INVOKABLE void drawSoon(QQuickItem *item) const;
};

} // namespace ostrevin
