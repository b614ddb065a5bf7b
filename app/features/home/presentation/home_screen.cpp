#include "app/features/home/presentation/home_screen.h"

#include "app/core/di/provider_scope.h"
#include "app/core/errors/error_reporting.h"
#include "app/core/notices/notice_host.h"
#include "app/core/storage/keychain_failure.h"
#include "app/features/auth/application/auth_controller.h"
#include "app/features/auth/data/models/user.h"

#include <QPointer>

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
    // A new auth state that yields the same text does not notify the view.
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
    if (m_signingOut) {
        // The first press still waits on the keychain: said again, not queued behind it.
        if (KeychainActivity::instance().waiting())
            scope->notices()->show(keychainWaitSentence());
        return;
    }
    runDetached(_logout());
}

QCoro::Task<> HomeScreenState::_logout()
{
    ProviderScope *scope = ProviderScope::of(this);
    const QPointer<NoticeHost> notices = scope->notices();
    const auto controller = scope->container().readNotifier(authControllerProvider);
    const QPointer<HomeScreenState> self(this);
    m_signingOut = true;
    const QMetaObject::Connection waiting = connect(&KeychainActivity::instance(), &KeychainActivity::stillWaiting,
                                                    notices, [notices] { notices->show(keychainWaitSentence()); });
    std::exception_ptr failure;
    try {
        co_await controller->logout();
    } catch (const std::exception &e) {
        failure = std::current_exception();
        // The state did not change: the home screen stays, and so does the stored token;
        // unless the keychain has not answered, when the sign-out may still take effect
        // (and the controller follows it then).
        if (const auto cause = keychainCause(e); cause && self && notices)
            notices->show((*cause == KeychainCause::waiting
                               ? QStringLiteral("A kijelentkezés még nem fejeződött be. ")
                               : QStringLiteral("A kijelentkezés nem sikerült, továbbra is be vagy jelentkezve. "))
                          + keychainCauseSentence(*cause));
    } catch (...) {
        failure = std::current_exception();
    }
    QObject::disconnect(waiting);
    if (self)
        self->m_signingOut = false;
    if (failure)
        std::rethrow_exception(failure); // and to the log, as before
}

} // namespace ostrevin
