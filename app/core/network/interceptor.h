#pragma once

#include "app/core/network/handler_state.h"
#include "app/core/network/http_error.h"
#include "app/core/network/http_request.h"
#include "app/core/network/http_response.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <variant>

namespace ostrevin {

// What a request hook decided: go on with this request, finish with this response,
// or fail with this error.
using RequestOutcome = std::variant<HttpRequest, HttpResponse, HttpError>;
// What a response hook decided: go on with this response, or fail with this error.
using ResponseOutcome = std::variant<HttpResponse, HttpError>;
// What an error hook decided: go on with this error, or finish with this response.
using ErrorOutcome = std::variant<HttpError, HttpResponse>;

// Handlers are cheap shared handles: a hook keeps its copy for as long as it runs.
class RequestHandler {
public:
    RequestHandler() : m_state(std::make_shared<detail::HandlerState<RequestOutcome>>()) {}
    void next(HttpRequest request) { m_state->decide(std::move(request)); }
    void resolve(HttpResponse response) { m_state->decide(std::move(response)); }
    void reject(HttpError error) { m_state->decide(std::move(error)); }
    const std::shared_ptr<detail::HandlerState<RequestOutcome>> &state() const { return m_state; }

private:
    std::shared_ptr<detail::HandlerState<RequestOutcome>> m_state;
};

class ResponseHandler {
public:
    ResponseHandler() : m_state(std::make_shared<detail::HandlerState<ResponseOutcome>>()) {}
    void next(HttpResponse response) { m_state->decide(std::move(response)); }
    void reject(HttpError error) { m_state->decide(std::move(error)); }
    const std::shared_ptr<detail::HandlerState<ResponseOutcome>> &state() const { return m_state; }

private:
    std::shared_ptr<detail::HandlerState<ResponseOutcome>> m_state;
};

class ErrorHandler {
public:
    ErrorHandler() : m_state(std::make_shared<detail::HandlerState<ErrorOutcome>>()) {}
    void next(HttpError error) { m_state->decide(std::move(error)); }
    void resolve(HttpResponse response) { m_state->decide(std::move(response)); }
    const std::shared_ptr<detail::HandlerState<ErrorOutcome>> &state() const { return m_state; }

private:
    std::shared_ptr<detail::HandlerState<ErrorOutcome>> m_state;
};

// A link of the client's chain. Each hook must decide through its handler; the
// client waits for that decision, not for the hook to end. A hook that fails (or ends
// without deciding) ends a request with an error of kind unknown, and lets an error it
// was handed go on unchanged. The defaults pass everything on.
class Interceptor {
public:
    virtual ~Interceptor() = default;
    virtual QCoro::Task<> onRequest(HttpRequest request, RequestHandler handler);
    virtual QCoro::Task<> onResponse(HttpResponse response, ResponseHandler handler);
    virtual QCoro::Task<> onError(HttpError error, ErrorHandler handler);
};

} // namespace ostrevin
