#pragma once

#include "app/core/network/interceptor.h"

#include <QList>

#include <memory>

namespace ostrevin {

using Interceptors = QList<std::shared_ptr<Interceptor>>;

// Each runs one kind of hook of every link in chain order, handing on what the
// previous link decided, and stops at the first link that decides otherwise.
// The chain is taken by value: the links stay alive while the hooks run.
QCoro::Task<RequestOutcome> runRequestHooks(Interceptors chain, HttpRequest request);
// `request` is what the response answers, for the error a failing hook ends it with.
QCoro::Task<ResponseOutcome> runResponseHooks(Interceptors chain, HttpResponse response, HttpRequest request);
QCoro::Task<ErrorOutcome> runErrorHooks(Interceptors chain, HttpError error);

} // namespace ostrevin
