/*
 * Builds, caches, refreshes and tears down the values behind providers, keyed by each provider's
 * address, so a provider object must outlive the container. A first read goes through ensure and
 * runBuild, then checked raises a held failure. A new value goes through replaceValue, which tells
 * listeners and then invalidates dependents; invalidate rebuilds one and calls replaceValue again,
 * so a change travels down the graph by recursion. dispose ends everything in reverse order of
 * completion.
 */
#include "app/core/di/container.h"

#include <QTimer>

#include <stdexcept>
#include <utility>

namespace ostrevin::di {

ProviderContainer::ProviderContainer(std::vector<Override> overrides)
{
    // If two overrides name the same provider, emplace keeps the first.
    for (auto &override : overrides)
        m_overrides.emplace(override.provider, std::move(override.value));
}

ProviderContainer::~ProviderContainer() { dispose(); }

ProviderContainer::Entry &ProviderContainer::ensure(const ProviderBase &provider, std::function<void(Entry &)> build)
{
    if (m_disposed)
        throw std::logic_error("the provider container is disposed");
    if (auto found = m_entries.find(&provider); found != m_entries.end()) {
        // With A reading B and B reading A, the second request for A lands here while A is still
        // building. runBuild holds the throw as B's error, and checked raises it again inside A's
        // factory.
        if (found->second->building)
            throw std::logic_error("provider " + provider.name() + " depends on itself");
        return *found->second;
    }
    // The Entry sits behind a unique_ptr, so this reference stays valid when nested builds add
    // entries and the map rehashes.
    auto &entry = *m_entries.emplace(&provider, std::make_unique<Entry>()).first->second;
    entry.build = std::move(build);
    entry.building = true;
    runBuild(&provider, entry);
    entry.building = false;
    // Recorded once made, so everything this provider read while being made comes
    // before it.
    m_completionOrder.push_back(&provider);
    return entry;
}

void ProviderContainer::runBuild(const ProviderBase *provider, Entry &entry)
{
    // An overridden provider never runs its factory, so its entry gets no notifier, and a rebuild
    // gives the same value again.
    if (auto found = m_overrides.find(provider); found != m_overrides.end()) {
        entry.value = found->second;
        return;
    }
    try {
        entry.build(entry);
    } catch (...) {
        entry.error = std::current_exception();
    }
}

ProviderContainer::Entry &ProviderContainer::checked(Entry &entry)
{
    if (entry.error)
        std::rethrow_exception(entry.error);
    return entry;
}

void ProviderContainer::addDependent(const ProviderBase *dependency, const ProviderBase *dependent)
{
    auto &dependents = m_entries.at(dependency)->dependents;
    if (std::find(dependents.begin(), dependents.end(), dependent) == dependents.end())
        dependents.push_back(dependent);
}

std::weak_ptr<std::function<void()>>
ProviderContainer::addListener(const ProviderBase &provider,
                               std::function<void(const std::any *, const std::any &)> listener)
{
    const int id = m_nextListenerId++;
    m_entries.at(&provider)->listeners.emplace(id, std::make_shared<decltype(listener)>(std::move(listener)));
    auto cancel = std::make_shared<std::function<void()>>();
    // The container keeps each cancel only until it runs (dispose turns the rest into
    // no-ops): a screen subscribes each time it is built, so keeping them for the whole
    // run would grow with every visit. The Subscription that runs it holds it meanwhile.
    *cancel = [this, &provider, id, self = cancel.get()] {
        if (auto found = m_entries.find(&provider); found != m_entries.end())
            found->second->listeners.erase(id);
        std::erase_if(m_cancels, [self](const auto &kept) { return kept.get() == self; });
    };
    m_cancels.push_back(cancel);
    return cancel;
}

void ProviderContainer::replaceValue(const ProviderBase *provider, const std::any &previous, std::any next)
{
    auto found = m_entries.find(provider);
    if (found == m_entries.end())
        return;
    Entry &entry = *found->second;
    entry.value = std::move(next);
    // Copies: a listener may subscribe or cancel while being told.
    auto listeners = entry.listeners;
    for (auto &[id, listener] : listeners)
        if (entry.listeners.contains(id))
            (*listener)(&previous, entry.value);
    const auto dependents = entry.dependents;
    // Emptied before the rebuilds because their watch calls register the dependent again; one that
    // no longer watches this provider drops out.
    entry.dependents.clear();
    for (const auto *dependent : dependents)
        invalidate(dependent);
}

void ProviderContainer::invalidate(const ProviderBase *provider)
{
    auto found = m_entries.find(provider);
    if (found == m_entries.end())
        return;
    Entry &entry = *found->second;
    for (auto &action : std::exchange(entry.disposers, {}))
        action();
    const std::any previous = std::exchange(entry.value, {});
    entry.error = nullptr;
    runBuild(provider, entry);
    // After a failed rebuild neither listeners nor dependents are told; the error is held for the
    // next read.
    if (!entry.error)
        replaceValue(provider, previous, entry.value);
}

void ProviderContainer::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_alive.reset();
    // A provider is finished after everything it read: the reverse of that order
    // disposes dependants before their dependencies.
    for (auto it = m_completionOrder.rbegin(); it != m_completionOrder.rend(); ++it) {
        auto &entry = *m_entries.at(*it);
        for (auto &action : std::exchange(entry.disposers, {}))
            action();
        entry.listeners.clear();
        if (entry.detach)
            entry.detach();
    }
    for (auto &cancel : m_cancels)
        *cancel = [] {};
    // Cleared last, since disposers run in the loop above may call cancels that still look entries
    // up.
    m_entries.clear();
}

void ProviderContainer::post(std::function<void()> action)
{
    // The timer can fire after the container is gone, so the weak_ptr is tested before an action
    // that may use it.
    QTimer::singleShot(0, [alive = std::weak_ptr<int>(m_alive), action = std::move(action)] {
        if (!alive.expired())
            action();
    });
}

void Ref::onDispose(std::function<void()> action)
{
    // The entry already exists, as ensure adds it before the factory runs. Actions run in order of
    // registration, before a rebuild or at dispose.
    m_container.m_entries.at(m_owner)->disposers.push_back(std::move(action));
}

} // namespace ostrevin::di
