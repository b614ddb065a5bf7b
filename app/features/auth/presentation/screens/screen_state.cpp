#include "app/features/auth/presentation/screens/screen_state.h"

#include "app/core/di/provider_scope.h"
#include "app/core/notices/notice_host.h"

#include <stdexcept>

namespace ostrevin {

void ScreenState::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

ProviderScope &ScreenState::scope() const
{
    ProviderScope *scope = ProviderScope::of(this);
    if (!scope)
        throw std::logic_error("screen is not inside a provider scope");
    return *scope;
}

void ScreenState::showNotice(const QString &message) { scope().notices()->show(message); }

} // namespace ostrevin
