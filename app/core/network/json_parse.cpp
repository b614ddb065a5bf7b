#include "app/core/network/json_parse.h"

#include <string>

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
} // namespace

Json parseJson(std::string_view text)
{
    if (const std::size_t at = tooDeepAt(text))
        throw Json::parse_error::create(
            101, at, "syntax error: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels", nullptr);
    try {
        return Json::parse(text);
    } catch (const Json::out_of_range &e) {
        // A number such as 1e400: valid by the grammar, but not one the reader can hold.
        throw Json::parse_error::create(101, 0, e.what(), nullptr);
    }
}

} // namespace ostrevin
