#include "app/core/network/response_decoding.h"

#include "app/core/network/json_parse.h"

namespace ostrevin {

bool isJsonContentType(const QString &contentType)
{
    const QString mime = contentType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    if (mime == QStringLiteral("application/json") || mime == QStringLiteral("text/json"))
        return true;
    const qsizetype slash = mime.indexOf(QLatin1Char('/'));
    return slash > 0 && mime.mid(slash + 1).endsWith(QStringLiteral("+json"));
}

ResponseBody decodeBody(const QByteArray &bytes, const QString &contentType)
{
    // Plain text has malformed UTF-8 replaced; JSON is parsed strictly, so that a token
    // with broken bytes is refused rather than stored altered.
    if (!isJsonContentType(contentType))
        return QString::fromUtf8(bytes);
    if (bytes.isEmpty())
        return std::monostate{};
    return parseJson(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

} // namespace ostrevin
