#pragma once

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace ostrevin::detail {

// The one decision a hook hands back through its handler. The client waits for it
// (see decisionOf) and is resumed the moment it is made, even if the hook itself runs
// on; later decisions are ignored.
template <typename Outcome>
class HandlerState {
public:
    bool decided() const { return m_outcome.has_value(); }

    void decide(Outcome outcome)
    {
        if (m_outcome)
            return;
        m_outcome.emplace(std::move(outcome));
        if (auto waiter = std::exchange(m_waiter, {}))
            waiter.resume();
    }

private:
    template <typename O>
    friend class DecisionAwaiter;

    std::optional<Outcome> m_outcome;
    std::coroutine_handle<> m_waiter;
};

// Awaits a handler's decision. It refers to the state through a shared pointer
// because QCoro's tasks may copy an awaiter before suspending on it.
template <typename Outcome>
class DecisionAwaiter {
public:
    explicit DecisionAwaiter(std::shared_ptr<HandlerState<Outcome>> state) : m_state(std::move(state)) {}

    bool await_ready() const noexcept { return m_state->m_outcome.has_value(); }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { m_state->m_waiter = waiter; }
    Outcome await_resume() { return std::move(*m_state->m_outcome); }

private:
    std::shared_ptr<HandlerState<Outcome>> m_state;
};

template <typename Outcome>
DecisionAwaiter<Outcome> decisionOf(std::shared_ptr<HandlerState<Outcome>> state)
{
    return DecisionAwaiter<Outcome>(std::move(state));
}

} // namespace ostrevin::detail
