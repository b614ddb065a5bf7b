#pragma once

#include <QCoro/QCoroTask>

#include <exception>

namespace ostrevin {

// The application's default error reporting: prints the failure's type and message
// to stderr. Nothing secret ever reaches an exception's message.
void reportUnhandled(std::exception_ptr failure);

// Starts a task nobody waits for; its failure goes to reportUnhandled.
void runDetached(QCoro::Task<> task);

} // namespace ostrevin
