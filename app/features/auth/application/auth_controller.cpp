#include "app/features/auth/application/auth_controller.h"

#include "app/core/errors/error_reporting.h"
#include "app/features/auth/data/auth_repository.h"

#include <QCoro/QCoroTimer>
#include <QPointer>
#include <QTimer>

namespace ostrevin {

const di::NotifierProvider<AuthController> authControllerProvider("authControllerProvider",
                                                                  [] { return std::make_shared<AuthController>(); });

namespace {
QCoro::Task<> nextTurnOfTheLoop()
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    co_await timer;
}
} // namespace

// Each operation copies the repository into its frame and, after every wait, checks
// through a QPointer that the controller still exists before touching it.

AuthStatePtr AuthController::build()
{
    m_building = true;
    runDetached(_loadSession());
    m_building = false;
    return AuthState::unknownState();
}

QCoro::Task<> AuthController::_loadSession()
{
    const QPointer<AuthController> self(this);
    std::shared_ptr<const User> user;
    try {
        const auto repo = _repo();
        user = co_await repo->currentUser();
    } catch (...) {
        reportUnhandled(std::current_exception());
    }
    // The container sets the state that build() returns after build(); a restore
    // that ended without waiting must not be overwritten by it.
    if (self && self->m_building) {
        co_await nextTurnOfTheLoop();
    }
    if (!self)
        co_return;
    self->setState(user ? AuthState::authenticated(user) : AuthState::unauthenticatedState());
}

QCoro::Task<> AuthController::login(QString email, QString password)
{
    const QPointer<AuthController> self(this);
    const auto repo = _repo();
    std::shared_ptr<const User> user = co_await repo->login(email, password);
    if (self)
        self->setState(AuthState::authenticated(std::move(user)));
}

QCoro::Task<> AuthController::register_(QString email, QString fullName, QString password)
{
    const auto repo = _repo();
    co_await repo->register_(email, fullName, password);
}

QCoro::Task<> AuthController::logout()
{
    const QPointer<AuthController> self(this);
    const auto repo = _repo();
    co_await repo->logout();
    if (self)
        self->setState(AuthState::unauthenticatedState());
}

std::shared_ptr<AuthRepository> AuthController::_repo() const
{
    return ref().read(authRepositoryProvider);
}

} // namespace ostrevin
