#pragma once

#include "app/core/network/interceptor.h"

namespace ostrevin {

// The client's own first link: a request that carries a map body but no content type
// gets "application/json". Requests inherit the content type from the client's
// default headers, so in practice it changes nothing.
class ContentTypeStep : public Interceptor {
public:
    QCoro::Task<> onRequest(HttpRequest request, RequestHandler handler) override;
};

} // namespace ostrevin
