/*
 * Splits a location string into path and query, then reads or encodes single query values.
 */
#include "app/core/router/location.h"

#include <QByteArray>
#include <QUrl>

namespace ostrevin {

Location Location::parse(const QString &location)
{
    // The fragment goes first, so a "?" behind the "#" is never taken for a query: "/a?x=1#b?c"
    // gives path "/a" and query "x=1".
    QString rest = location;
    if (const qsizetype hash = rest.indexOf(QLatin1Char('#')); hash >= 0)
        rest.truncate(hash);
    Location result;
    if (const qsizetype mark = rest.indexOf(QLatin1Char('?')); mark >= 0) {
        result.query = rest.mid(mark + 1);
        rest.truncate(mark);
    }
    result.path = rest.isEmpty() ? QStringLiteral("/") : rest;
    return result;
}

QString Location::queryValue(const QString &key) const
{
    // Pairs are split before they are decoded, so a %26 or %3D stays part of its value. The first
    // pair with the name wins.
    for (const QString &pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        const QString name = QUrl::fromPercentEncoding(pair.left(equals < 0 ? pair.size() : equals).toUtf8());
        if (name == key)
            return equals < 0 ? QString() : QUrl::fromPercentEncoding(pair.mid(equals + 1).toUtf8());
    }
    return {};
}

QString encodeQueryComponent(const QString &value)
{
    static const QByteArray kKept = "-_.!~*'()";
    return QString::fromLatin1(value.toUtf8().toPercentEncoding(kKept));
}

} // namespace ostrevin
