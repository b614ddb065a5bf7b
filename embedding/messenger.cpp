#include "embedding/messenger.h"

#include <QMetaObject>

namespace ostrevin {

void Messenger::setHandler(const QString &channel, MethodCallHandler handler)
{
    if (handler)
        m_handlers.insert(channel, handler); // QHash::insert copies
    else
        m_handlers.remove(channel);
}

void Messenger::send(const QString &channel, MethodCall call, ResultCallback onResult)
{
    // Answers are posted back through the messenger, so a reply that comes after the
    // messenger is gone is dropped instead of touching freed state.
    QPointer<Messenger> self(this);
    auto deliver = [self, onResult = std::move(onResult)](MethodResult result) {
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(), [onResult, result = std::move(result)]() { onResult(result); }, Qt::QueuedConnection);
    };

    QMetaObject::invokeMethod(
        this,
        [this, channel, call = std::move(call), deliver = std::move(deliver)]() mutable {
            const auto handler = m_handlers.value(channel);
            MethodReply reply(std::move(deliver));
            if (!handler) {
                reply.error(QStringLiteral("no_channel"),
                            QStringLiteral("no native service listens on %1").arg(channel));
                return;
            }
            handler(call, std::move(reply));
        },
        Qt::QueuedConnection);
}

} // namespace ostrevin
