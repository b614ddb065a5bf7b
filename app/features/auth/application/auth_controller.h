#pragma once

#include "app/core/di/container.h"
#include "app/features/auth/application/auth_state.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <memory>

namespace ostrevin {

class AuthRepository;

// Owns the sign-in state and is the only code that changes it. The state changes
// only after the repository call behind it has succeeded; every failure reaches the
// caller unchanged. Operations started before the container is disposed end quietly
// if the controller is gone by the time their wait ends.
class AuthController : public QObject, public di::Notifier<AuthStatePtr> {
    Q_OBJECT
public:
    AuthController() = default;

    // Starts restoring the stored sign-in without waiting for it; yields unknown.
    AuthStatePtr build() override;

    QCoro::Task<> login(QString email, QString password);
    // Registration changes no state; the screen moves on to the verification notice.
    QCoro::Task<> register_(QString email, QString fullName, QString password);
    // A sign-out that the keychain did not answer in time may take effect later: the
    // state follows it then, so the screen never stays signed in without a token.
    QCoro::Task<> logout();

private:
    // Ends in authenticated with the restored user or in unauthenticated. A failed
    // restore also ends in unauthenticated (so the user can sign in again), goes to
    // the default error reporting and leaves the store as it is.
    QCoro::Task<> _loadSession();
    QCoro::Task<> _followLateLogout();
    // Read from the container at each use, without subscribing.
    std::shared_ptr<AuthRepository> repository() const;
};

extern const di::NotifierProvider<AuthController> authControllerProvider;

} // namespace ostrevin
