/*
 * Hands each value on unchanged; deciding through the handler before co_return matters, since the
 * chain treats a hook that ends undecided as failed.
 */
#include "app/core/network/interceptor.h"

namespace ostrevin {

QCoro::Task<> Interceptor::onRequest(HttpRequest request, RequestHandler handler)
{
    handler.next(std::move(request));
    co_return;
}

QCoro::Task<> Interceptor::onResponse(HttpResponse response, ResponseHandler handler)
{
    handler.next(std::move(response));
    co_return;
}

QCoro::Task<> Interceptor::onError(HttpError error, ErrorHandler handler)
{
    handler.next(std::move(error));
    co_return;
}

} // namespace ostrevin
