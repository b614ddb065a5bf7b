/*
 * Carries out sign-up, sign-in, address confirmation and password reset on top of a user store, a
 * token table and a JWT signer. Sign-up, resend and reset requests issue a one-time token under
 * the mutex and hand its link to the outbox once the lock is released. confirmEmail and
 * resetPassword later redeem that token and change the stored record. Login needs no one-time
 * token: it reads the record, checks the password and signs a JWT only for a confirmed account.
 */
#include "auth_service.h"

#include "email_address.h"
#include "password_hash.h"
#include "secure_random.h"

namespace ostrevin::dev_backend {

// The decoy is the hash of a random token that is not kept, made by the same hashPassword as real
// entries, so verifyPassword does comparable work on it.
AuthService::AuthService(UserStore &store, JwtSigner signer, Settings settings, Outbox outbox)
    : m_store(store), m_signer(std::move(signer)), m_settings(settings), m_outbox(std::move(outbox)),
      m_decoyHash(hashPassword(randomUrlToken()))
{
}

AuthService::RegisterOutcome AuthService::registerUser(const std::string &email, const std::string &fullName,
                                                       std::string_view password)
{
    // Hashed before add can tell whether the address is taken, so a duplicate costs a hash as
    // well.
    UserRecord user{email, fullName, hashPassword(password), m_settings.autoConfirm};
    std::string token;
    {
        // Adding and issuing share one lock, so no other thread can act on the new account before
        // its token exists.
        const std::lock_guard lock(m_mutex);
        if (!m_store.add(user))
            return RegisterOutcome::AlreadyRegistered;
        if (!user.confirmed)
            token = m_tokens.issue(TokenPurpose::ConfirmEmail, emailKey(email),
                                   Clock::now() + m_settings.confirmLinkLifetime);
    }
    if (!token.empty())
        sendLink("/auth/verify", token);
    return RegisterOutcome::Created;
}

AuthService::LoginResult AuthService::login(std::string_view email, std::string_view password)
{
    std::optional<UserRecord> user;
    {
        const std::lock_guard lock(m_mutex);
        user = m_store.find(email);
    }
    // Works on the copy taken under the lock. A match with the decoy would still be refused,
    // because the next test also needs a user.
    const bool passwordMatches = verifyPassword(password, user ? user->passwordHash : m_decoyHash);
    if (!user || !passwordMatches)
        return {LoginOutcome::BadCredentials, {}};
    // Tested after the password, so only someone who knows it learns that the account is
    // unconfirmed.
    if (!user->confirmed)
        return {LoginOutcome::NotConfirmed, {}};
    return {LoginOutcome::Ok, m_signer.issueAccessToken(user->email, Clock::now(), m_settings.accessTokenLifetime)};
}

bool AuthService::confirmEmail(std::string_view token)
{
    const std::lock_guard lock(m_mutex);
    // The token is spent here, even if the account then turns out to be missing.
    const auto account = m_tokens.redeem(TokenPurpose::ConfirmEmail, token, Clock::now());
    if (!account)
        return false;
    auto user = m_store.find(*account);
    if (!user)
        return false;
    if (!user->confirmed) {
        user->confirmed = true;
        m_store.update(*user);
    }
    return true;
}

void AuthService::requestPasswordReset(std::string_view email)
{
    std::string token;
    {
        const std::lock_guard lock(m_mutex);
        if (m_store.find(email))
            token = m_tokens.issue(TokenPurpose::ResetPassword, emailKey(email),
                                   Clock::now() + m_settings.resetLinkLifetime);
    }
    if (!token.empty())
        sendLink("/auth/reset", token);
}

void AuthService::resendConfirmation(std::string_view email)
{
    std::string token;
    {
        const std::lock_guard lock(m_mutex);
        // Unknown and already confirmed addresses both leave the token empty, so nothing is sent.
        const auto user = m_store.find(email);
        if (user && !user->confirmed)
            token = m_tokens.issue(TokenPurpose::ConfirmEmail, emailKey(email),
                                   Clock::now() + m_settings.confirmLinkLifetime);
    }
    if (!token.empty())
        sendLink("/auth/verify", token);
}

bool AuthService::isResetTokenValid(std::string_view token) const
{
    const std::lock_guard lock(m_mutex);
    // Peeking leaves the token usable for a later resetPassword.
    return m_tokens.peek(TokenPurpose::ResetPassword, token, Clock::now()).has_value();
}

bool AuthService::resetPassword(std::string_view token, std::string_view newPassword)
{
    // Comes before redeem, so an exception while hashing leaves the token unspent.
    const std::string newHash = hashPassword(newPassword);
    const std::lock_guard lock(m_mutex);
    const auto account = m_tokens.redeem(TokenPurpose::ResetPassword, token, Clock::now());
    if (!account)
        return false;
    auto user = m_store.find(*account);
    if (!user)
        return false;
    user->passwordHash = newHash;
    // The link reached the mailbox, which is all a confirmation proves.
    user->confirmed = true;
    m_store.update(*user);
    return true;
}

void AuthService::sendLink(std::string_view path, const std::string &token) const
{
    m_outbox(std::string(path) + "?token=" + token);
}

} // namespace ostrevin::dev_backend
