#include "app/core/network/response_decoding.h"

namespace ostrevin {

bool isJsonContentType(const QString &contentType)
{
    const QString mime = contentType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    if (mime == QLatin1String("application/json") || mime == QLatin1String("text/json"))
        return true;
    const qsizetype slash = mime.indexOf(QLatin1Char('/'));
    return slash > 0 && mime.mid(slash + 1).endsWith(QLatin1String("+json"));
}

ResponseBody decodeBody(const QByteArray &bytes, const QString &contentType)
{
    // Malformed UTF-8 is replaced before a JSON body is parsed as well.
    const QString text = QString::fromUtf8(bytes);
    if (!isJsonContentType(contentType))
        return text;
    if (bytes.isEmpty())
        return std::monostate{};
    return Json::parse(text.toStdString());
}

} // namespace ostrevin
