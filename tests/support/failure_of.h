#pragma once

#include "tests/support/await.h"

#include <QCoro/QCoroTask>

#include <stdexcept>

namespace ostrevin::test {

// Awaits a task that must fail with E and hands out the failure. Any other outcome
// escapes as an exception, which fails the calling test.
template <typename E, typename T>
E failureOf(QCoro::Task<T> task, int timeoutMs = 30000)
{
    try {
        await(std::move(task), timeoutMs);
    } catch (const E &failure) {
        return failure;
    }
    throw std::runtime_error("the task succeeded where a failure was expected");
}

} // namespace ostrevin::test
