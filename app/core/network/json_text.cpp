/*
 * Renders a JSON value recursively, one call per nesting level, for reading rather than parsing
 * back: texts and keys appear without quotes or escapes at every depth, so {"a": ["b", 1]} becomes
 * {a: [b, 1]}.
 */
#include "app/core/network/json_text.h"

namespace ostrevin {

QString jsonTextForm(const Json &value)
{
    switch (value.type()) {
    // Kept apart from the default case because dump() would add quotes and escapes.
    case Json::value_t::string:
        return QString::fromStdString(value.get_ref<const std::string &>());
    case Json::value_t::array: {
        QString text = QStringLiteral("[");
        bool first = true;
        for (const Json &item : value) {
            if (!first)
                text += QStringLiteral(", ");
            first = false;
            text += jsonTextForm(item);
        }
        return text + QLatin1Char(']');
    }
    case Json::value_t::object: {
        QString text = QStringLiteral("{");
        bool first = true;
        for (const auto &[key, member] : value.items()) {
            // The separator goes before later members only, so an empty object gives "{}".
            if (!first)
                text += QStringLiteral(", ");
            first = false;
            text += QString::fromStdString(key) + QStringLiteral(": ") + jsonTextForm(member);
        }
        return text + QLatin1Char('}');
    }
    default:
        // Numbers, booleans and null print as the JSON writer writes them.
        return QString::fromStdString(value.dump());
    }
}

} // namespace ostrevin
