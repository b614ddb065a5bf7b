#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace ostrevin {

class ApiClient;

// Asks the backend to send the confirmation e-mail of a new account again, without
// the access token. Completes when the backend has accepted the request; a failure
// of the HTTP client arrives as its ApiException.
QCoro::Task<> resendVerification(std::shared_ptr<ApiClient> client, QString email);

} // namespace ostrevin
