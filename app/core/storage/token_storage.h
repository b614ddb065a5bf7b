#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

namespace ostrevin {

class SecureStore;

// The access token and the signed-in user's record in the secure store. Caches
// nothing: every call goes to the store, and every store failure reaches the caller.
class TokenStorage {
public:
    explicit TokenStorage(std::shared_ptr<const SecureStore> storage);

    QCoro::Task<> saveAccessToken(QString token) const;
    QCoro::Task<std::optional<QString>> readAccessToken() const;

    // Writes the object as JSON text under "auth_user".
    QCoro::Task<> saveUser(nlohmann::ordered_json user) const;
    // The stored object, or nothing. Text that is not JSON fails with nlohmann's
    // parse_error, JSON that is not an object with its type_error; nothing is deleted.
    QCoro::Task<std::optional<nlohmann::ordered_json>> readUser() const;

    // Deletes "access_token", then "auth_user"; stops at the first failure. The device
    // identifier stays.
    QCoro::Task<> clear() const;

    const std::shared_ptr<const SecureStore> &secureStore() const { return m_storage; }

private:
    std::shared_ptr<const SecureStore> m_storage;
};

} // namespace ostrevin
