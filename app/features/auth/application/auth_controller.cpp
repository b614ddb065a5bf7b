#include "app/features/auth/application/auth_controller.h"

#include "app/core/errors/error_reporting.h"
#include "app/core/storage/keychain_failure.h"
#include "app/features/auth/data/auth_repository.h"

#include <QPointer>

namespace ostrevin {

const di::NotifierProvider<AuthController> authControllerProvider("authControllerProvider",
                                                                  [] { return std::make_shared<AuthController>(); });

// Each operation copies the repository into its frame and, after every wait, checks
// through a QPointer that the controller still exists before touching it.

AuthStatePtr AuthController::build()
{
    // A restore that ends without waiting sets its state during build(); the container
    // puts it after the unknown state returned here.
    runDetached(_loadSession());
    return AuthState::unknownState();
}

QCoro::Task<> AuthController::_loadSession()
{
    const QPointer<AuthController> self(this);
    std::shared_ptr<const User> user;
    try {
        const auto repo = repository();
        user = co_await repo->currentUser();
    } catch (...) {
        reportUnhandled(std::current_exception());
    }
    if (!self)
        co_return;
    self->setState(user ? AuthState::authenticated(user) : AuthState::unauthenticatedState());
}

QCoro::Task<> AuthController::login(QString email, QString password)
{
    const QPointer<AuthController> self(this);
    const auto repo = repository();
    std::shared_ptr<const User> user = co_await repo->login(email, password);
    if (self)
        self->setState(AuthState::authenticated(std::move(user)));
}

QCoro::Task<> AuthController::register_(QString email, QString fullName, QString password)
{
    const auto repo = repository();
    co_await repo->register_(email, fullName, password);
}

QCoro::Task<> AuthController::logout()
{
    const QPointer<AuthController> self(this);
    const auto repo = repository();
    std::exception_ptr failure;
    try {
        co_await repo->logout();
    } catch (const std::exception &e) {
        failure = std::current_exception();
        if (keychainCause(e) == KeychainCause::waiting && self)
            runDetached(self->_followLateLogout());
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    if (self)
        self->setState(AuthState::unauthenticatedState());
}

QCoro::Task<> AuthController::_followLateLogout()
{
    const QPointer<AuthController> self(this);
    const auto repo = repository();
    bool signedOut = false;
    try {
        signedOut = co_await repo->lateLogoutTookEffect();
    } catch (...) {
        // the keychain failed again: the screen's failure notice stands
    }
    if (signedOut && self && self->state()->status == AuthStatus::authenticated)
        self->setState(AuthState::unauthenticatedState());
}

std::shared_ptr<AuthRepository> AuthController::repository() const { return ref().read(authRepositoryProvider); }

} // namespace ostrevin
