#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

namespace ostrevin {

// The signed-in user's record. Records have no value equality: hold them by
// std::shared_ptr<const User> and compare pointers.
class User {
public:
    User(QString id, QString fullName, QString email, std::optional<QString> avatarUrl = std::nullopt);
    User(const User &) = delete;
    User &operator=(const User &) = delete;

    // The stored form: "id", "full_name", "email", "avatarUrl" (null when absent), in
    // that order.
    nlohmann::ordered_json toJson() const;

    // Reads a record leniently (missing or null members fall back) but strictly typed:
    // a member of the wrong type fails with nlohmann's type_error.
    static std::shared_ptr<const User> fromJson(const nlohmann::ordered_json &object);

    // The full name when it has at least one character, else the e-mail address.
    QString displayName() const;

    const QString id;
    const QString fullName;
    const QString email;
    const std::optional<QString> avatarUrl;
};

} // namespace ostrevin
