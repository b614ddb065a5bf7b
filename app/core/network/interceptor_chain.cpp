#include "app/core/network/interceptor_chain.h"

#include <functional>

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

Fallback<RequestOutcome> endRequestWithUnknown(HttpRequest request)
{
    return [request = std::move(request)](std::exception_ptr failure) -> RequestOutcome {
        return HttpError(HttpErrorKind::unknown, request, std::nullopt, describe(failure), failure);
    };
}

Fallback<ResponseOutcome> endResponseWithUnknown(HttpRequest request)
{
    return [request = std::move(request)](std::exception_ptr failure) -> ResponseOutcome {
        return HttpError(HttpErrorKind::unknown, request, std::nullopt, describe(failure), failure);
    };
}

Fallback<ErrorOutcome> passErrorOn(HttpError error)
{
    return [error = std::move(error)](std::exception_ptr) -> ErrorOutcome { return error; };
}
} // namespace

QCoro::Task<RequestOutcome> runRequestHooks(Interceptors chain, HttpRequest request)
{
    for (const auto &link : chain) {
        const RequestHandler handler;
        const auto &state = handler.state();
        auto fallback = endRequestWithUnknown(request);
        supervise(link->onRequest(request, handler), state, std::move(fallback));
        RequestOutcome outcome = co_await detail::decisionOf(state);
        if (!std::holds_alternative<HttpRequest>(outcome))
            co_return outcome;
        request = std::get<HttpRequest>(std::move(outcome));
    }
    co_return RequestOutcome(std::move(request));
}

QCoro::Task<ResponseOutcome> runResponseHooks(Interceptors chain, HttpResponse response, HttpRequest request)
{
    for (const auto &link : chain) {
        const ResponseHandler handler;
        const auto &state = handler.state();
        auto fallback = endResponseWithUnknown(request);
        supervise(link->onResponse(response, handler), state, std::move(fallback));
        ResponseOutcome outcome = co_await detail::decisionOf(state);
        if (!std::holds_alternative<HttpResponse>(outcome))
            co_return outcome;
        response = std::get<HttpResponse>(std::move(outcome));
    }
    co_return ResponseOutcome(std::move(response));
}

QCoro::Task<ErrorOutcome> runErrorHooks(Interceptors chain, HttpError error)
{
    for (const auto &link : chain) {
        const ErrorHandler handler;
        const auto &state = handler.state();
        auto fallback = passErrorOn(error);
        supervise(link->onError(error, handler), state, std::move(fallback));
        ErrorOutcome outcome = co_await detail::decisionOf(state);
        if (!std::holds_alternative<HttpError>(outcome))
            co_return outcome;
        error = std::get<HttpError>(std::move(outcome));
    }
    co_return ErrorOutcome(std::move(error));
}

} // namespace ostrevin
