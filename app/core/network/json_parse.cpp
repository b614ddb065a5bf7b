#include "app/core/network/json_parse.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace ostrevin {

namespace {
// The byte (counted from 1) that opens a level beyond the limit, or 0. Brackets inside
// strings do not count; malformed text is left to the reader.
std::size_t tooDeepAt(std::string_view text)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth)
                return i + 1;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return 0;
}

// Builds the value as nlohmann's own reader does (a repeated key keeps its first place
// and takes the last value), but appends each new member of an object without
// searching the members before it. ordered_json's insertion compares every new key
// with all earlier ones, so its parse grows with the square of the member count: a
// 1 MiB answer of 100,000 keys would hold the window's thread for many seconds.
// NOLINTNEXTLINE(bugprone-exception-escape): it reports the implicit members; none is noexcept
class OrderedBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    Json take() { return std::move(m_root); }

    bool null() { return put(Json(nullptr)); }
    bool boolean(bool value) { return put(Json(value)); }
    bool number_integer(number_integer_t value) { return put(Json(value)); }
    bool number_unsigned(number_unsigned_t value) { return put(Json(value)); }
    bool number_float(number_float_t value, const string_t &) { return put(Json(value)); }
    bool string(string_t &value) { return put(Json(std::move(value))); }
    bool binary(binary_t &value) { return put(Json(std::move(value))); }

    bool start_object(std::size_t) { return open(Json::object()); }
    bool key(string_t &key)
    {
        m_key = std::move(key);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_array() { return close(); }

    template <typename Exception>
    bool parse_error(std::size_t, const std::string &, const Exception &error)
    {
        throw error;
    }

private:
    using Members = Json::object_t::Container;

    struct Level {
        Json *value;
        std::unordered_map<std::string, std::size_t> memberAt; // for objects: key to place
    };

    Json *place(Json &&value)
    {
        if (m_levels.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Level &level = m_levels.back();
        if (level.value->is_array()) {
            auto &items = level.value->get_ref<Json::array_t &>();
            items.push_back(std::move(value));
            return &items.back();
        }
        auto &members = static_cast<Members &>(level.value->get_ref<Json::object_t &>());
        const auto [at, added] = level.memberAt.try_emplace(m_key, members.size());
        if (!added) {
            members[at->second].second = std::move(value);
            return &members[at->second].second;
        }
        members.emplace_back(std::move(m_key), std::move(value));
        return &members.back().second;
    }

    bool put(Json &&value)
    {
        place(std::move(value));
        return true;
    }

    bool open(Json &&container)
    {
        // Only the innermost level grows, so the pointers to outer levels stay valid.
        m_levels.push_back(Level{place(std::move(container)), {}});
        return true;
    }

    bool close()
    {
        m_levels.pop_back();
        return true;
    }

    Json m_root;
    std::vector<Level> m_levels;
    std::string m_key;
};
} // namespace

Json parseJson(std::string_view text)
{
    if (const std::size_t at = tooDeepAt(text))
        throw Json::parse_error::create(
            101, at, "syntax error: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels", nullptr);
    try {
        OrderedBuilder builder;
        Json::sax_parse(text, &builder);
        return builder.take();
    } catch (const Json::out_of_range &e) {
        // A number such as 1e400: valid by the grammar, but not one the reader can hold.
        throw Json::parse_error::create(101, 0, e.what(), nullptr);
    }
}

} // namespace ostrevin
