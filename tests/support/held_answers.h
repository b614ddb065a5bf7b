#pragma once

#include "app/core/network/interceptor.h"

#include <coroutine>
#include <utility>
#include <vector>

namespace ostrevin::test {

// Holds every answer of the client until the test opens it, so that a request stays
// under way for exactly as long as the test needs, and counts the answers it has passed
// on: once `passedOn` grows, the late answer has reached the program.
class HeldAnswers : public Interceptor {
public:
    int passedOn = 0;

    void open()
    {
        m_open = true;
        for (std::coroutine_handle<> waiting : std::exchange(m_waiting, {}))
            waiting.resume();
    }

    QCoro::Task<> onResponse(HttpResponse response, ResponseHandler handler) override
    {
        co_await Opened{this};
        handler.next(std::move(response));
        ++passedOn;
    }

    QCoro::Task<> onError(HttpError error, ErrorHandler handler) override
    {
        co_await Opened{this};
        handler.next(std::move(error));
        ++passedOn;
    }

private:
    // Resumes the hook that awaits it once the test opens the answers.
    struct Opened {
        HeldAnswers *held;
        bool await_ready() const noexcept { return held->m_open; }
        void await_suspend(std::coroutine_handle<> waiting) { held->m_waiting.push_back(waiting); }
        void await_resume() const noexcept {}
    };

    bool m_open = false;
    std::vector<std::coroutine_handle<>> m_waiting;
};

} // namespace ostrevin::test
