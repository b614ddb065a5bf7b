/*
 * Labels object bodies as JSON when no content type is set; lists and plain values pass on
 * unlabelled.
 */
#include "app/core/network/content_type_step.h"

namespace ostrevin {

QCoro::Task<> ContentTypeStep::onRequest(HttpRequest request, RequestHandler handler)
{
    if (!request.hasHeader(u"content-type") && request.body && request.body->is_object())
        request.setHeader(QStringLiteral("content-type"), QStringLiteral("application/json"));
    handler.next(std::move(request));
    // Nothing is awaited here, so this statement is what makes the function a coroutine.
    co_return;
}

} // namespace ostrevin
