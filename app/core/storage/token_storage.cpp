/*
 * Keeps the access token and the user record under two fixed keys of the secure store, the record
 * as JSON text.
 */
#include "app/core/storage/token_storage.h"

#include "app/core/storage/secure_store.h"
#include "app/core/storage/user_record.h"

namespace ostrevin {

namespace {
using Json = nlohmann::ordered_json;

const QString kAccessTokenKey = QStringLiteral("access_token");
const QString kUserKey = QStringLiteral("auth_user");
} // namespace

// Each operation copies the store handle before its first wait, so nothing of *this
// is touched once the operation is suspended.

TokenStorage::TokenStorage(std::shared_ptr<const SecureStore> storage) : m_storage(std::move(storage)) {}

QCoro::Task<> TokenStorage::saveAccessToken(QString token) const
{
    // The copy also shares ownership, so the store outlives the wait even if this object is
    // destroyed meanwhile.
    const auto store = m_storage;
    co_await store->write(kAccessTokenKey, token);
}

QCoro::Task<std::optional<QString>> TokenStorage::readAccessToken() const
{
    const auto store = m_storage;
    co_return co_await store->read(kAccessTokenKey);
}

QCoro::Task<> TokenStorage::saveUser(Json user) const
{
    const auto store = m_storage;
    // dump() throws on text that is not valid UTF-8, which happens before the write, so the old
    // record stays.
    const QString text = QString::fromStdString(user.dump());
    co_await store->write(kUserKey, text);
}

QCoro::Task<std::optional<Json>> TokenStorage::readUser() const
{
    const auto store = m_storage;
    const std::optional<QString> text = co_await store->read(kUserKey);
    if (!text)
        co_return std::nullopt;
    co_return parseUserRecord(*text);
}

QCoro::Task<> TokenStorage::clear() const
{
    const auto store = m_storage;
    // The token goes first: if the second removal fails, the user record is left behind without a
    // token, not the other way round.
    co_await store->remove(kAccessTokenKey);
    co_await store->remove(kUserKey);
}

} // namespace ostrevin
