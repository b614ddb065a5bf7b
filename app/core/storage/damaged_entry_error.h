#pragma once

#include <QString>

#include <stdexcept>

namespace ostrevin {

// A stored entry that cannot be used as it is. Nothing is overwritten: the entry stays
// for the user (or a keychain tool) to look at. The message names the key and the
// fault, never the value.
class DamagedEntryError : public std::runtime_error {
public:
    DamagedEntryError(const QString &key, const QString &fault)
        : std::runtime_error(QStringLiteral("the stored \"%1\" is damaged: %2").arg(key, fault).toStdString())
    {
    }
};

} // namespace ostrevin
