#pragma once

#include "embedding/method_channel.h"

#include <QHash>
#include <QObject>
#include <QPointer>

namespace ostrevin {

// Carries method calls between App and the native services on the one event loop.
// Every call is delivered to its handler, and every answer to its caller, on a later
// turn of the loop, never inside the call that started it.
class Messenger : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void setHandler(const QString &channel, MethodCallHandler handler);
    bool hasHandler(const QString &channel) const { return m_handlers.contains(channel); }

    // Sends a call; `onResult` runs exactly once, later, unless the messenger is
    // destroyed first (the program is ending).
    void send(const QString &channel, MethodCall call, ResultCallback onResult);

private:
    QHash<QString, MethodCallHandler> m_handlers;
};

} // namespace ostrevin
