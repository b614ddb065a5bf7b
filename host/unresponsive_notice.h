#pragma once

#include <QCoro/QCoroTask>

namespace ostrevin {

// Tells the user, in a small window of this process, that Ostrevin already runs but its
// window does not answer. Completes once the user has closed it. The application library
// is not loaded: this process must not touch the keychain.
QCoro::Task<> sayRunningInstanceDoesNotAnswer();

} // namespace ostrevin
