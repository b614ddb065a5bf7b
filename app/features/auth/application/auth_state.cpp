/*
 * Makes the sign-in states: the two without a user are built once, on first use, and handed out as
 * the same pointer, while each sign-in allocates its own.
 */
#include "app/features/auth/application/auth_state.h"

#include <stdexcept>

namespace ostrevin {

AuthState::AuthState(Key, AuthStatus status, std::shared_ptr<const User> user) : status(status), user(std::move(user))
{
}

AuthStatePtr AuthState::unknownState()
{
    static const AuthStatePtr state = std::make_shared<const AuthState>(Key{}, AuthStatus::unknown, nullptr);
    return state;
}

AuthStatePtr AuthState::unauthenticatedState()
{
    static const AuthStatePtr state = std::make_shared<const AuthState>(Key{}, AuthStatus::unauthenticated, nullptr);
    return state;
}

AuthStatePtr AuthState::authenticated(std::shared_ptr<const User> user)
{
    // Checked here because the constructor takes a null user with any status.
    if (!user)
        throw std::invalid_argument("an authenticated state needs a user");
    return std::make_shared<const AuthState>(Key{}, AuthStatus::authenticated, std::move(user));
}

} // namespace ostrevin
