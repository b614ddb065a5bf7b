#pragma once

#include <QCoro/QCoroTask>

#include <exception>

namespace ostrevin {

// The application's default error reporting: logs the failure's type and message
// (category ostrevin.unhandled). Nothing secret ever reaches an exception's message.
void reportUnhandled(std::exception_ptr failure);

// Starts a task nobody waits for; its failure goes to reportUnhandled.
void runDetached(QCoro::Task<> task);

} // namespace ostrevin
