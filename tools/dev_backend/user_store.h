#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ostrevin::dev_backend {

struct UserRecord {
    std::string email; // as registered
    std::string fullName;
    std::string passwordHash; // see password_hash.h; never the password itself
    bool confirmed = false;
};

// The accounts, keyed by emailKey(). With a file, the store is read once at start and
// written back in full after every change (see users_file.h). Not synchronised; the
// owner serialises access.
class UserStore {
public:
    explicit UserStore(std::optional<std::filesystem::path> file = std::nullopt);

    // Reads the file if there is one; a missing file is an empty store. Throws
    // std::runtime_error for an unreadable or malformed file.
    void load();

    std::optional<UserRecord> find(std::string_view email) const;

    // False, and nothing changes, when the address is already registered.
    bool add(UserRecord user);

    // Replaces the record filed under the same address; false when there is none.
    bool update(const UserRecord &user);

private:
    void save() const;

    std::optional<std::filesystem::path> m_file;
    std::map<std::string, UserRecord, std::less<>> m_users;
};

} // namespace ostrevin::dev_backend
