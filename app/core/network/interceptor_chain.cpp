#include "app/core/network/interceptor_chain.h"

#include <functional>
#include <type_traits>

namespace ostrevin {

namespace {
template <typename Outcome>
using Fallback = std::function<Outcome(std::exception_ptr)>;

// Lets a hook run on by itself and decides in its place should it fail or end
// without deciding, so that no request stays pending because of a hook.
template <typename Outcome>
QCoro::Task<> supervise(QCoro::Task<> hook, std::shared_ptr<detail::HandlerState<Outcome>> state,
                        Fallback<Outcome> fallback)
{
    std::exception_ptr failure;
    try {
        // clang-tidy 14 reports the co_await of a moved task as a use after the move.
        co_await std::move(hook); // NOLINT(bugprone-use-after-move)
    } catch (...) {
        failure = std::current_exception();
    }
    if (!state->decided())
        state->decide(fallback(failure));
}

QString describe(std::exception_ptr failure)
{
    if (!failure)
        return QStringLiteral("an interceptor ended without passing the request on");
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return QStringLiteral("an interceptor failed: ") + QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("an interceptor failed");
    }
}

// A failed request or response hook ends the request with an error of kind unknown.
template <typename Outcome>
Fallback<Outcome> endWithUnknown(HttpRequest request)
{
    return [request = std::move(request)](std::exception_ptr failure) -> Outcome {
        return HttpError(HttpErrorKind::unknown, request, std::nullopt, describe(failure), failure);
    };
}

// A failed error hook lets the error it was handed go on.
Fallback<ErrorOutcome> passErrorOn(HttpError error)
{
    return [error = std::move(error)](std::exception_ptr) -> ErrorOutcome { return error; };
}

template <typename Outcome>
Outcome outcomeOf(const std::shared_ptr<detail::HandlerState<Outcome>> &);

// Runs one kind of hook of every link. `fallbackFor` makes, from what a link is handed,
// the decision taken in its place should it fail.
template <typename Value, typename Handler, typename Outcome = decltype(outcomeOf(std::declval<Handler>().state()))>
QCoro::Task<Outcome> runHooks(Interceptors chain, Value value, QCoro::Task<> (Interceptor::*hook)(Value, Handler),
                              std::type_identity_t<std::function<Fallback<Outcome>(const Value &)>> fallbackFor)
{
    for (const auto &link : chain) {
        const Handler handler;
        const auto &state = handler.state();
        supervise(((*link).*hook)(value, handler), state, fallbackFor(value));
        Outcome outcome = co_await detail::decisionOf(state);
        if (!std::holds_alternative<Value>(outcome))
            co_return outcome;
        value = std::get<Value>(std::move(outcome));
    }
    co_return Outcome(std::move(value));
}
} // namespace

QCoro::Task<RequestOutcome> runRequestHooks(Interceptors chain, HttpRequest request)
{
    return runHooks<HttpRequest, RequestHandler>(std::move(chain), std::move(request), &Interceptor::onRequest,
                                                 &endWithUnknown<RequestOutcome>);
}

QCoro::Task<ResponseOutcome> runResponseHooks(Interceptors chain, HttpResponse response, HttpRequest request)
{
    return runHooks<HttpResponse, ResponseHandler>(
        std::move(chain), std::move(response), &Interceptor::onResponse,
        [request = std::move(request)](const HttpResponse &) { return endWithUnknown<ResponseOutcome>(request); });
}

QCoro::Task<ErrorOutcome> runErrorHooks(Interceptors chain, HttpError error)
{
    return runHooks<HttpError, ErrorHandler>(std::move(chain), std::move(error), &Interceptor::onError, &passErrorOn);
}

} // namespace ostrevin
