/*
 * Ties a scope to a QML engine through a dynamic property, so that code holding just a QML object
 * can reach the container and the notice host.
 */
#include "app/core/di/provider_scope.h"

#include "app/core/notices/notice_host.h"

#include <QPointer>
#include <QQmlEngine>

namespace ostrevin {

namespace {
constexpr const char *kScopeProperty = "ostrevinProviderScope";
}

ProviderScope::ProviderScope(std::vector<di::Override> overrides, QObject *parent)
    : QObject(parent), m_container(std::move(overrides)), m_notices(new NoticeHost(this))
{
}

// The container goes first: provider values may hold subscriptions into each other.
ProviderScope::~ProviderScope() { m_container.dispose(); }

void ProviderScope::attachTo(QObject *engine)
{
    // The QPointer turns null when the scope is destroyed, so an engine that outlives it makes
    // of() return null instead of a dangling pointer.
    engine->setProperty(kScopeProperty, QVariant::fromValue(QPointer<QObject>(this)));
}

ProviderScope *ProviderScope::of(const QObject *qmlObject)
{
    const QQmlEngine *engine = qmlEngine(qmlObject);
    if (!engine)
        return nullptr;
    return qobject_cast<ProviderScope *>(engine->property(kScopeProperty).value<QPointer<QObject>>().data());
}

} // namespace ostrevin
