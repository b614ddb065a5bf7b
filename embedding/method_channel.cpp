/*
 * Implements the reply side of a method call: copies of a MethodReply share one State holding the
 * callback, and success(), error() and notImplemented() all answer through send().
 */
#include "embedding/method_channel.h"

namespace ostrevin {

struct MethodReply::State {
    ResultCallback callback;
    // Runs when the last copy of the reply goes; a callback still set means that nobody answered.
    ~State()
    {
        if (callback)
            callback(
                MethodResult::error(QStringLiteral("no_reply"), QStringLiteral("the native service dropped the call")));
    }
};

MethodReply::MethodReply(ResultCallback callback) : m_state(std::make_shared<State>())
{
    m_state->callback = std::move(callback);
}

void MethodReply::send(MethodResult result) const
{
    if (!m_state->callback)
        return; // answered already
    // The callback is emptied before it runs, so a second answer, even from inside it, or the
    // destructor finds nothing left to call.
    auto callback = std::exchange(m_state->callback, nullptr);
    callback(std::move(result));
}

void MethodReply::success(QVariant value) const { send(MethodResult::success(std::move(value))); }

void MethodReply::error(const QString &code, const QString &message) const { send(MethodResult::error(code, message)); }

void MethodReply::notImplemented() const
{
    send(MethodResult::error(QStringLiteral("not_implemented"), QStringLiteral("unknown method")));
}

MethodCallHandler answeringOneMethod(QString method, std::function<QVariant()> answer)
{
    return [method = std::move(method), answer = std::move(answer)](const MethodCall &call, MethodReply reply) {
        if (call.method == method)
            reply.success(answer());
        else
            reply.notImplemented();
    };
}

} // namespace ostrevin
