#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>

namespace ostrevin::di {

class Ref;

// Identity of a provider: the container keys its values by the handle's address, so
// handles are global constants declared once beside their product.
class ProviderBase {
public:
    explicit ProviderBase(std::string name) : m_name(std::move(name)) {}
    ProviderBase(const ProviderBase &) = delete;
    ProviderBase &operator=(const ProviderBase &) = delete;
    virtual ~ProviderBase() = default;

    const std::string &name() const { return m_name; }

private:
    std::string m_name;
};

// A fixed value in place of a provider's factory, given when a container is made.
struct Override {
    const ProviderBase *provider;
    std::any value;
};

// A value provider: its factory runs once, on first use, and its result is held.
template <typename T>
class Provider : public ProviderBase {
public:
    using Value = T;
    using Factory = std::function<T(Ref &)>;

    Provider(std::string name, Factory factory) : ProviderBase(std::move(name)), m_factory(std::move(factory)) {}

    Override overrideWithValue(T value) const { return {this, std::any(std::move(value))}; }
    T create(Ref &ref) const { return m_factory(ref); }

private:
    Factory m_factory;
};

template <typename S>
class Notifier;

// A notifier provider: its factory makes a notifier N (derived from Notifier<S>), the
// container asks it for its initial state with build() and holds that state.
template <typename N>
class NotifierProvider : public ProviderBase {
public:
    using NotifierType = N;
    using Value = typename N::State;
    using Factory = std::function<std::shared_ptr<N>()>;

    NotifierProvider(std::string name, Factory factory) : ProviderBase(std::move(name)), m_factory(std::move(factory))
    {
    }
    std::shared_ptr<N> create() const { return m_factory(); }

private:
    Factory m_factory;
};

} // namespace ostrevin::di
