#pragma once

#include "app/core/device/header_map.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace ostrevin {

// Whether the text holds a control character (C0, DEL or C1): a CR or LF in a header
// value would end the header and let the rest be read as headers of its own.
bool hasControlCharacter(QStringView text);

// The name of the first header whose name or value holds a control character.
std::optional<QString> firstUnsafeHeader(const HeaderMap &headers);

} // namespace ostrevin
