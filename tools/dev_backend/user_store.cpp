/*
 * Keeps user records in a map under emailKey() of their address, optionally backed by a JSON file.
 * load() replaces the map with the file's content, all or nothing, while add() and update() change
 * the map and then write out every record again. Without a file the store lives in memory only,
 * and load() just empties it. No method takes a lock, so callers on several threads must serialise
 * their calls.
 */
#include "user_store.h"

#include "email_address.h"
#include "password_hash.h"
#include "users_file.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>
#include <system_error>

namespace ostrevin::dev_backend {
namespace {

using Json = nlohmann::ordered_json;

// Throws without naming the file; load() adds the path. Members not read here are dropped at the
// next save().
UserRecord recordFromJson(const Json &item)
{
    if (!item.is_object())
        throw std::runtime_error("an entry of \"users\" is not an object");
    const auto text = [&](const char *name) -> std::string {
        const auto it = item.find(name);
        if (it == item.end() || !it->is_string())
            throw std::runtime_error(std::string("an entry lacks the text member \"") + name + '"');
        return it->get<std::string>();
    };
    UserRecord user{text("email"), text("full_name"), text("password_hash"), false};
    const auto confirmed = item.find("confirmed");
    if (confirmed == item.end() || !confirmed->is_boolean())
        throw std::runtime_error("an entry lacks the boolean member \"confirmed\"");
    user.confirmed = confirmed->get<bool>();
    if (!looksLikeEmailAddress(user.email))
        throw std::runtime_error("an entry has a malformed \"email\"");
    // Found at load time because verifyPassword() just answers false for a malformed value, which
    // would look like a wrong password.
    if (!isWellFormedPasswordHash(user.passwordHash))
        throw std::runtime_error("an entry has a malformed \"password_hash\"");
    return user;
}

} // namespace

UserStore::UserStore(std::optional<std::filesystem::path> file) : m_file(std::move(file)) {}

void UserStore::load()
{
    m_users.clear();
    if (!m_file)
        return;
    std::error_code ec;
    // A file that does not exist yet means an empty store, not an error.
    if (!std::filesystem::exists(*m_file, ec))
        return;
    const std::string where = "users file " + m_file->string() + ": ";
    std::ifstream in(*m_file, std::ios::binary);
    if (!in)
        throw std::runtime_error(where + "cannot be opened");
    const Json document = Json::parse(in, nullptr, false);
    if (document.is_discarded())
        throw std::runtime_error(where + "is not valid JSON");
    // For a document that is not an object, end() stands for "not found", so both cases share one
    // message.
    const auto users = document.is_object() ? document.find("users") : document.end();
    if (users == document.end() || !users->is_array())
        throw std::runtime_error(where + "has no \"users\" list");
    try {
        for (const auto &item : *users) {
            UserRecord user = recordFromJson(item);
            std::string key = emailKey(user.email);
            // Addresses with the same key count as one user, and a second one rejects the whole
            // file.
            if (!m_users.emplace(std::move(key), std::move(user)).second)
                throw std::runtime_error("an address appears twice");
        }
    } catch (const std::runtime_error &error) {
        // Drops the entries read before the bad one, so a failed load leaves no partial store.
        m_users.clear();
        throw std::runtime_error(where + error.what());
    }
}

std::optional<UserRecord> UserStore::find(std::string_view email) const
{
    const auto it = m_users.find(emailKey(email));
    if (it == m_users.end())
        return std::nullopt;
    // Hands out a copy, so changes reach the store only through update().
    return it->second;
}

bool UserStore::add(UserRecord user)
{
    // Computed before `user` is moved from.
    std::string key = emailKey(user.email);
    if (!m_users.emplace(std::move(key), std::move(user)).second)
        return false;
    save();
    return true;
}

bool UserStore::update(const UserRecord &user)
{
    // The record is looked up by its own address, so update() cannot move a user to a different
    // key.
    const auto it = m_users.find(emailKey(user.email));
    if (it == m_users.end())
        return false;
    it->second = user;
    save();
    return true;
}

void UserStore::save() const
{
    if (!m_file)
        return;
    Json users = Json::array();
    // The key is not written, since load() computes it again from the address.
    for (const auto &[key, user] : m_users) {
        users.push_back(Json{{"email", user.email},
                             {"full_name", user.fullName},
                             {"password_hash", user.passwordHash},
                             {"confirmed", user.confirmed}});
    }
    const Json document{{"users", std::move(users)}};

    replaceFileContent(*m_file, document.dump(2) + '\n');
}

} // namespace ostrevin::dev_backend
