#pragma once

#include <QString>

namespace ostrevin {

// A location split into its path and query; the query takes no part in matching.
struct Location {
    QString path;  // "/" when the location's path is empty
    QString query; // without the "?"

    static Location parse(const QString &location);
    // The value of `key` in the query, percent-decoded as UTF-8 (a "+" stays a "+");
    // empty when absent.
    QString queryValue(const QString &key) const;
};

// Percent-encodes a query value: UTF-8, with letters, digits and - _ . ! ~ * ' ( )
// kept and every other byte written as %XX in upper case (a blank is %20).
QString encodeQueryComponent(const QString &value);

} // namespace ostrevin
