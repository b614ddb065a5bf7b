#include "app/features/home/presentation/home_screen.h"

#include "app/core/di/provider_scope.h"
#include "app/core/errors/error_reporting.h"
#include "app/features/auth/application/auth_controller.h"
#include "app/features/auth/data/models/user.h"

namespace ostrevin {

namespace {
QString greetingFor(const AuthStatePtr &state)
{
    const QString name = state && state->user ? state->user->displayName() : QStringLiteral("felhasználó");
    return QStringLiteral("Szia, %1! \U0001F44B").arg(name);
}
} // namespace

void HomeScreenState::componentComplete()
{
    ProviderScope *scope = ProviderScope::of(this);
    if (!scope)
        return;
    m_subscription = scope->container().listen(
        authControllerProvider,
        [this](const AuthStatePtr *, const AuthStatePtr &next) { setGreeting(greetingFor(next)); }, true);
}

void HomeScreenState::setGreeting(const QString &greeting)
{
    if (greeting == m_greeting)
        return;
    m_greeting = greeting;
    emit greetingChanged();
}

void HomeScreenState::logout()
{
    ProviderScope *scope = ProviderScope::of(this);
    if (!scope)
        return;
    runDetached(scope->container().readNotifier(authControllerProvider)->logout());
}

} // namespace ostrevin
