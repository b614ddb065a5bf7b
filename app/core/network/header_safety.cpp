#include "app/core/network/header_safety.h"

#include <algorithm>

namespace ostrevin {

bool hasControlCharacter(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

std::optional<QString> firstUnsafeHeader(const HeaderMap &headers)
{
    for (const auto &[name, value] : headers)
        if (hasControlCharacter(name) || hasControlCharacter(value))
            // A name with a control character is not printed either.
            return hasControlCharacter(name) ? QStringLiteral("(unprintable name)") : name;
    return std::nullopt;
}

} // namespace ostrevin
