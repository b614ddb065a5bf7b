#pragma once

#include "app/core/device/header_map.h"
#include "app/core/di/provider.h"
#include "app/core/network/json_value.h"
#include "app/features/auth/data/models/user.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace ostrevin {

class ApiClient;
class TokenStorage;

// The backend's sign-in endpoints and the decision whether a stored sign-in still
// holds; every call to the backend goes through here. Keeps no state of its own. Only
// the four backend exchanges turn a failure of the HTTP client into an ApiException;
// failures of the store and answers of the wrong shape pass unchanged.
//
// Operations keep the repository alive until they end, when it is held by a
// shared_ptr (as the provider holds it).
class AuthRepository : public std::enable_shared_from_this<AuthRepository> {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    AuthRepository(std::shared_ptr<ApiClient> client, std::shared_ptr<TokenStorage> storage, Clock clock = {});

    // Signs in and stores the token with a record built from the e-mail alone. A
    // failed sign-in leaves no token stored.
    QCoro::Task<std::shared_ptr<const User>> login(QString email, QString password);
    // Creates an account; stores nothing.
    QCoro::Task<std::shared_ptr<const User>> register_(QString email, QString fullName, QString password);
    QCoro::Task<> forgotPassword(QString email);
    // Asks for the confirmation e-mail of a new account again, without the access token.
    QCoro::Task<> resendVerification(QString email);
    // The stored user while the stored token has not expired; null otherwise. Clears
    // the store when there is no token, an expired one, or a token without its record.
    QCoro::Task<std::shared_ptr<const User>> currentUser();
    // Clears the stored token and record; the backend is not told. Fails only while the
    // token may still be stored: once it is gone, a record left behind does not count.
    QCoro::Task<> logout();
    // After a sign-out that failed because the keychain did not answer in time: waits
    // until it answers, then whether the sign-out took effect after all (the token is
    // gone); if so, the record goes too.
    QCoro::Task<bool> lateLogoutTookEffect();

    const std::shared_ptr<ApiClient> &client() const { return m_client; }
    const std::shared_ptr<TokenStorage> &storage() const { return m_storage; }

private:
    QCoro::Task<QString> _fetchToken(QString email, QString password);
    // Sign-in's and registration's body: the e-mail, the full name (registration only),
    // the password and the device facts of fresh device headers, in that order.
    QCoro::Task<Json> _credentialsBody(QString email, std::optional<QString> fullName, QString password);
    QCoro::Task<> _persist(QString token, std::shared_ptr<const User> user);
    // isTokenExpired at the repository's clock: the "exp" claim is read without
    // checking the signature, and anything unreadable counts as not expired.
    bool _isExpired(const QString &token) const;

    const std::shared_ptr<ApiClient> m_client;
    const std::shared_ptr<TokenStorage> m_storage;
    const Clock m_clock;
};

extern const di::Provider<std::shared_ptr<TokenStorage>> tokenStorageProvider;
extern const di::Provider<std::shared_ptr<ApiClient>> apiClientProvider;
extern const di::Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider;

} // namespace ostrevin
