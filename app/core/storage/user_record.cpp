#include "app/core/storage/user_record.h"

#include "app/core/network/json_parse.h"

namespace ostrevin {

nlohmann::ordered_json parseUserRecord(const QString &text)
{
    using Json = nlohmann::ordered_json;
    Json value = parseJson(text.toStdString());
    if (!value.is_object())
        throw Json::type_error::create(302, std::string("type must be object, but is ") + value.type_name(), nullptr);
    return value;
}

} // namespace ostrevin
