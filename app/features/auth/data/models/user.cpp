/*
 * Builds immutable user records and converts them to and from JSON. fromJson reads each member
 * through present, which folds missing and null into one case, and toJson writes the result back
 * with the fallbacks filled in.
 */
#include "app/features/auth/data/models/user.h"

#include "app/core/network/json_text.h"

namespace ostrevin {

namespace {
using Json = nlohmann::ordered_json;

// The member's value unless it is missing or JSON null.
const Json *present(const Json &object, const char *key)
{
    const auto found = object.find(key);
    // The pointer refers into `object`, so it is good only while that object lives unchanged.
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

// A present member that must be a JSON string; get<> raises the type_error otherwise.
QString stringOf(const Json &value) { return QString::fromStdString(value.get<std::string>()); }
} // namespace

User::User(QString id, QString fullName, QString email, std::optional<QString> avatarUrl)
    : id(std::move(id)), fullName(std::move(fullName)), email(std::move(email)), avatarUrl(std::move(avatarUrl))
{
}

Json User::toJson() const
{
    Json object = Json::object();
    object["id"] = id.toStdString();
    object["full_name"] = fullName.toStdString();
    object["email"] = email.toStdString();
    object["avatarUrl"] = avatarUrl ? Json(avatarUrl->toStdString()) : Json(nullptr);
    return object;
}

std::shared_ptr<const User> User::fromJson(const Json &object)
{
    // find on a non-object just returns end(), so without this check an array would pass as a user
    // with empty fields.
    if (!object.is_object())
        throw Json::type_error::create(302, std::string("type must be object, but is ") + object.type_name(), nullptr);

    const Json *emailMember = present(object, "email");
    QString email = emailMember ? stringOf(*emailMember) : QString();

    const Json *idMember = present(object, "id");
    QString id = idMember ? jsonTextForm(*idMember) : email;

    QString fullName;
    // Only a missing or null "full_name" lets "name" in; an empty string is kept as it is.
    if (const Json *member = present(object, "full_name"))
        fullName = stringOf(*member);
    else if (const Json *name = present(object, "name"))
        fullName = stringOf(*name);

    std::optional<QString> avatarUrl;
    if (const Json *member = present(object, "avatarUrl"))
        avatarUrl = stringOf(*member);

    return std::make_shared<const User>(std::move(id), std::move(fullName), std::move(email), std::move(avatarUrl));
}

QString User::displayName() const { return fullName.isEmpty() ? email : fullName; }

} // namespace ostrevin
