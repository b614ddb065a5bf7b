#pragma once

#include "app/core/di/notifier.h"
#include "app/core/di/provider.h"

#include <algorithm>
#include <any>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ostrevin::di {

class ProviderContainer;

// Ends a listen() when destroyed or reset.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<std::function<void()>> cancel) : m_cancel(std::move(cancel)) {}
    Subscription(Subscription &&) noexcept = default;
    Subscription &operator=(Subscription &&other) noexcept
    {
        reset();
        m_cancel = std::move(other.m_cancel);
        return *this;
    }
    ~Subscription() { reset(); }
    void reset()
    {
        if (auto cancel = m_cancel.lock())
            (*cancel)();
        m_cancel.reset();
    }

private:
    std::weak_ptr<std::function<void()>> m_cancel;
};

// What a factory receives: access to other providers and to disposal actions. A
// watch from a factory makes this provider depend on the watched one.
class Ref {
public:
    template <typename P>
    typename P::Value watch(const P &provider);
    template <typename P>
    typename P::Value read(const P &provider);
    template <typename P, typename F>
    void listen(const P &provider, F callback, bool fireImmediately = false);
    template <typename N>
    std::shared_ptr<N> readNotifier(const NotifierProvider<N> &provider);
    void onDispose(std::function<void()> action);

private:
    friend class ProviderContainer;
    Ref(ProviderContainer &container, const ProviderBase *owner) : m_container(container), m_owner(owner) {}
    ProviderContainer &m_container;
    const ProviderBase *m_owner;
};

// Holds one value per provider, made on first use, until the container is disposed.
class ProviderContainer {
public:
    explicit ProviderContainer(std::vector<Override> overrides = {});
    ~ProviderContainer();
    ProviderContainer(const ProviderContainer &) = delete;
    ProviderContainer &operator=(const ProviderContainer &) = delete;

    // The provider's value, made now if this is its first use. A factory's failure is
    // held and raised again to every user.
    template <typename P>
    typename P::Value read(const P &provider)
    {
        return std::any_cast<typename P::Value>(checked(entryFor(provider)).value);
    }

    template <typename N>
    std::shared_ptr<N> readNotifier(const NotifierProvider<N> &provider)
    {
        return std::static_pointer_cast<N>(checked(entryFor(provider)).notifier);
    }

    // Calls `callback(previous, next)` on every replacement of the provider's value;
    // with fireImmediately, once now with no previous value.
    template <typename P, typename F>
    Subscription listen(const P &provider, F callback, bool fireImmediately = false)
    {
        using V = typename P::Value;
        auto current = read(provider);
        auto cancel = addListener(provider, [callback](const std::any *previous, const std::any &next) {
            callback(previous ? std::any_cast<V>(previous) : nullptr, std::any_cast<const V &>(next));
        });
        if (fireImmediately)
            callback(static_cast<const V *>(nullptr), current);
        return Subscription(cancel);
    }

    void dispose();
    bool disposed() const { return m_disposed; }

private:
    template <typename S>
    friend class Notifier;
    friend class Ref;

    struct Entry {
        std::any value;
        std::exception_ptr error;
        std::shared_ptr<void> notifier;
        std::vector<std::function<void()>> disposers;
        std::map<int, std::shared_ptr<std::function<void(const std::any *, const std::any &)>>> listeners;
        std::vector<const ProviderBase *> dependents;
        std::function<void(Entry &)> build;
        std::function<void()> detach; // cuts a notifier off from a disposed container
        bool building = false;
    };

    template <typename T>
    Entry &entryFor(const Provider<T> &provider)
    {
        return ensure(provider, [this, &provider](Entry &entry) {
            Ref ref(*this, &provider);
            entry.value = std::any(provider.create(ref));
        });
    }

    template <typename N>
    Entry &entryFor(const NotifierProvider<N> &provider)
    {
        return ensure(provider, [this, &provider](Entry &entry) {
            std::shared_ptr<N> notifier = provider.create();
            notifier->m_container = this;
            notifier->m_provider = &provider;
            entry.notifier = notifier;
            entry.detach = [raw = notifier.get()] { raw->m_container = nullptr; };
            notifier->m_building = true;
            try {
                notifier->m_state = notifier->build();
            } catch (...) {
                notifier->m_building = false;
                throw;
            }
            notifier->m_building = false;
            entry.value = std::any(notifier->m_state);
            if (notifier->m_heldBack)
                post([this, &provider] { applyHeldBack(provider); });
        });
    }

    template <typename N>
    void applyHeldBack(const NotifierProvider<N> &provider)
    {
        const auto found = m_entries.find(&provider);
        if (found == m_entries.end())
            return;
        const auto notifier = std::static_pointer_cast<N>(found->second->notifier);
        if (auto held = std::exchange(notifier->m_heldBack, std::nullopt))
            notifier->setState(std::move(*held));
    }

    // Runs `action` on the next turn of the event loop, unless the container has been
    // disposed by then.
    void post(std::function<void()> action);
    Entry &ensure(const ProviderBase &provider, std::function<void(Entry &)> build);
    static Entry &checked(Entry &entry);
    void runBuild(const ProviderBase *provider, Entry &entry);
    void addDependent(const ProviderBase *dependency, const ProviderBase *dependent);
    std::weak_ptr<std::function<void()>> addListener(const ProviderBase &provider,
                                                     std::function<void(const std::any *, const std::any &)> listener);
    void replaceValue(const ProviderBase *provider, const std::any &previous, std::any next);
    void invalidate(const ProviderBase *provider);

    std::unordered_map<const ProviderBase *, std::any> m_overrides;
    std::unordered_map<const ProviderBase *, std::unique_ptr<Entry>> m_entries;
    std::vector<const ProviderBase *> m_completionOrder;
    std::vector<std::shared_ptr<std::function<void()>>> m_cancels;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    int m_nextListenerId = 0;
    bool m_disposed = false;
};

template <typename S>
void Notifier<S>::setState(S next)
{
    if (m_building) {
        // The container would put build()'s result over it; it comes after instead.
        m_heldBack = std::move(next);
        return;
    }
    // A later state supersedes one still held back.
    m_heldBack.reset();
    if (next == m_state)
        return;
    std::any previous(m_state);
    m_state = std::move(next);
    if (m_container)
        m_container->replaceValue(m_provider, previous, std::any(m_state));
}

template <typename P>
typename P::Value Ref::watch(const P &provider)
{
    auto value = m_container.read(provider);
    m_container.addDependent(&provider, m_owner);
    return value;
}

template <typename P>
typename P::Value Ref::read(const P &provider)
{
    return m_container.read(provider);
}

template <typename N>
std::shared_ptr<N> Ref::readNotifier(const NotifierProvider<N> &provider)
{
    return m_container.readNotifier(provider);
}

template <typename P, typename F>
void Ref::listen(const P &provider, F callback, bool fireImmediately)
{
    // A factory's subscription lasts as long as the provider that made it.
    auto subscription = std::make_shared<Subscription>(
        m_container.listen(provider, std::move(callback), fireImmediately));
    onDispose([subscription] { subscription->reset(); });
}

} // namespace ostrevin::di
