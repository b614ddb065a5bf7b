#include "app/core/platform/native_service.h"

#include "app/core/platform/binding.h"
#include "embedding/messenger.h"

#include <coroutine>
#include <memory>

namespace ostrevin {

namespace {
// Suspends the caller until the messenger's callback delivers the answer.
struct MethodCallAwaiter {
    Messenger *messenger;
    QString channel;
    MethodCall call;
    std::shared_ptr<MethodResult> result = std::make_shared<MethodResult>();

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        messenger->send(channel, std::move(call), [result = result, handle](MethodResult answer) {
            *result = std::move(answer);
            handle.resume();
        });
    }
    MethodResult await_resume() { return std::move(*result); }
};
} // namespace

QCoro::Task<QVariant> NativeService::call(QString method, QVariant arguments) const
{
    Messenger *messenger = Binding::messenger();
    if (!messenger)
        throw NativeServiceError(QStringLiteral("no_messenger"), QStringLiteral("no native services are connected"));
    // Nothing of *this is touched after the wait: the service object may be gone by then.
    const QString channel = m_channel;
    MethodCallAwaiter awaiter{messenger, channel, MethodCall{std::move(method), std::move(arguments)}};
    MethodResult result = co_await awaiter;
    if (result.isError())
        throw NativeServiceError(*result.errorCode, QStringLiteral("%1: %2").arg(channel, result.errorMessage));
    co_return result.value;
}

} // namespace ostrevin
