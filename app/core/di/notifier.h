#pragma once

#include <any>
#include <optional>

namespace ostrevin::di {

class ProviderContainer;
class ProviderBase;

// Base of the notifiers held by a NotifierProvider. The container calls build() once
// for the initial state; setState() replaces it and tells the container's listeners,
// but only when the new state is a different value (for shared pointers: a different
// object). A state set while build() runs is held back by the container and follows
// the built state on the next turn of the event loop.
template <typename S>
class Notifier {
public:
    using State = S;

    virtual ~Notifier() = default;
    virtual S build() = 0;

    const S &state() const { return m_state; }

protected:
    void setState(S next);
    ProviderContainer &ref() const { return *m_container; }

private:
    friend class ProviderContainer;
    ProviderContainer *m_container = nullptr;
    const ProviderBase *m_provider = nullptr;
    S m_state{};
    bool m_building = false;
    std::optional<S> m_heldBack;
};

} // namespace ostrevin::di
