#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace ostrevin {

// Header names to values, in insertion order.
using HeaderMap = QList<std::pair<QString, QString>>;

inline QString headerValue(const HeaderMap &map, QStringView name)
{
    for (const auto &[key, value] : map)
        if (key == name)
            return value;
    return {};
}

} // namespace ostrevin
