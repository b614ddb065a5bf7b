#include "app/core/storage/user_record.h"

#include "app/core/network/json_parse.h"

namespace ostrevin {

nlohmann::ordered_json parseUserRecord(const QString &text)
{
    using Json = nlohmann::ordered_json;
    Json value;
    try {
        value = parseJson(text.toStdString());
    } catch (const Json::parse_error &e) {
        // The reader's own message quotes what it read last: a piece of the record
        // (an e-mail address, a name). Keep only the kind of error and where it is.
        throw Json::parse_error::create(e.id, e.byte, "the stored user record is not valid JSON", nullptr);
    }
    if (!value.is_object())
        throw Json::type_error::create(302, std::string("type must be object, but is ") + value.type_name(), nullptr);
    return value;
}

} // namespace ostrevin
