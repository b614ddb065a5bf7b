#pragma once

#include "app/features/auth/data/models/user.h"

#include <memory>

namespace ostrevin {

enum class AuthStatus {
    unknown,         // the stored sign-in is not restored yet
    authenticated,   // a user is signed in
    unauthenticated, // nobody is signed in
};

class AuthState;
// States are compared by identity: hold them by pointer, never by value.
using AuthStatePtr = std::shared_ptr<const AuthState>;

// The sign-in status with the signed-in user, who is present exactly when the status
// is authenticated. The two states without a user are shared constants, so setting
// one of them again is no change.
class AuthState {
    struct Key {
        explicit Key() = default;
    };

public:
    AuthState(Key, AuthStatus status, std::shared_ptr<const User> user);
    AuthState(const AuthState &) = delete;
    AuthState &operator=(const AuthState &) = delete;

    static AuthStatePtr unknownState();
    static AuthStatePtr unauthenticatedState();
    // A new state each time; `user` must not be null.
    static AuthStatePtr authenticated(std::shared_ptr<const User> user);

    const AuthStatus status;
    const std::shared_ptr<const User> user;
};

} // namespace ostrevin
