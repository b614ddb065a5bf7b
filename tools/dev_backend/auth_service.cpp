#include "auth_service.h"

#include "email_address.h"
#include "password_hash.h"
#include "secure_random.h"

namespace ostrevin::dev_backend {

AuthService::AuthService(UserStore &store, JwtSigner signer, Settings settings, Outbox outbox)
    : _store(store)
    , _signer(std::move(signer))
    , _settings(settings)
    , _outbox(std::move(outbox))
    , _decoyHash(hashPassword(randomUrlToken()))
{
}

AuthService::RegisterOutcome AuthService::registerUser(const std::string &email, const std::string &fullName,
                                                       std::string_view password)
{
    UserRecord user{email, fullName, hashPassword(password), _settings.autoConfirm};
    std::string token;
    {
        const std::lock_guard lock(_mutex);
        if (!_store.add(user))
            return RegisterOutcome::AlreadyRegistered;
        if (!user.confirmed)
            token = _tokens.issue(TokenPurpose::ConfirmEmail, emailKey(email),
                                  Clock::now() + _settings.confirmLinkLifetime);
    }
    if (!token.empty())
        sendLink("/auth/verify", token);
    return RegisterOutcome::Created;
}

AuthService::LoginResult AuthService::login(std::string_view email, std::string_view password)
{
    std::optional<UserRecord> user;
    {
        const std::lock_guard lock(_mutex);
        user = _store.find(email);
    }
    const bool passwordMatches = verifyPassword(password, user ? user->passwordHash : _decoyHash);
    if (!user || !passwordMatches)
        return {LoginOutcome::BadCredentials, {}};
    if (!user->confirmed)
        return {LoginOutcome::NotConfirmed, {}};
    return {LoginOutcome::Ok, _signer.issueAccessToken(user->email, Clock::now(), _settings.accessTokenLifetime)};
}

bool AuthService::confirmEmail(std::string_view token)
{
    const std::lock_guard lock(_mutex);
    const auto account = _tokens.redeem(TokenPurpose::ConfirmEmail, token, Clock::now());
    if (!account)
        return false;
    auto user = _store.find(*account);
    if (!user)
        return false;
    if (!user->confirmed) {
        user->confirmed = true;
        _store.update(*user);
    }
    return true;
}

void AuthService::requestPasswordReset(std::string_view email)
{
    std::string token;
    {
        const std::lock_guard lock(_mutex);
        if (_store.find(email))
            token = _tokens.issue(TokenPurpose::ResetPassword, emailKey(email),
                                  Clock::now() + _settings.resetLinkLifetime);
    }
    if (!token.empty())
        sendLink("/auth/reset", token);
}

void AuthService::resendConfirmation(std::string_view email)
{
    std::string token;
    {
        const std::lock_guard lock(_mutex);
        const auto user = _store.find(email);
        if (user && !user->confirmed)
            token = _tokens.issue(TokenPurpose::ConfirmEmail, emailKey(email),
                                  Clock::now() + _settings.confirmLinkLifetime);
    }
    if (!token.empty())
        sendLink("/auth/verify", token);
}

bool AuthService::isResetTokenValid(std::string_view token) const
{
    const std::lock_guard lock(_mutex);
    return _tokens.peek(TokenPurpose::ResetPassword, token, Clock::now()).has_value();
}

bool AuthService::resetPassword(std::string_view token, std::string_view newPassword)
{
    const std::string newHash = hashPassword(newPassword);
    const std::lock_guard lock(_mutex);
    const auto account = _tokens.redeem(TokenPurpose::ResetPassword, token, Clock::now());
    if (!account)
        return false;
    auto user = _store.find(*account);
    if (!user)
        return false;
    user->passwordHash = newHash;
    // The link reached the mailbox, which is all a confirmation proves.
    user->confirmed = true;
    _store.update(*user);
    return true;
}

void AuthService::sendLink(std::string_view path, const std::string &token) const
{
    _outbox(std::string(path) + "?token=" + token);
}

} // namespace ostrevin::dev_backend
