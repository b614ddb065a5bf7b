/*
 * Looks headers up by a linear scan that ignores case, and builds replacing and merging on that
 * lookup.
 */
#include "app/core/network/http_request.h"

namespace ostrevin {

namespace {
qsizetype indexOf(const HeaderMap &headers, QStringView name)
{
    for (qsizetype i = 0; i < headers.size(); ++i)
        if (QStringView(headers.at(i).first).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
} // namespace

bool HttpRequest::hasHeader(QStringView name) const { return indexOf(headers, name) >= 0; }

QString HttpRequest::header(QStringView name) const
{
    const qsizetype i = indexOf(headers, name);
    // An absent header and an empty one both read as empty text; hasHeader tells them apart.
    return i >= 0 ? headers.at(i).second : QString();
}

void HttpRequest::setHeader(const QString &name, const QString &value)
{
    const qsizetype first = indexOf(headers, name);
    if (first < 0) {
        headers.append({name, value});
        return;
    }
    headers[first].second = value;
    // Walking backwards, a removal shifts only entries already checked; stopping above first keeps
    // the replaced one.
    for (qsizetype i = headers.size() - 1; i > first; --i)
        if (QStringView(headers.at(i).first).compare(name, Qt::CaseInsensitive) == 0)
            headers.removeAt(i);
}

HeaderMap mergeHeaders(const HeaderMap &defaults, const HeaderMap &own)
{
    HttpRequest merged;
    merged.headers = defaults;
    // A name repeated in own ends up with its last value.
    for (const auto &[name, value] : own)
        merged.setHeader(name, value);
    return merged.headers;
}

} // namespace ostrevin
