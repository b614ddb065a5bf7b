/*
 * Turns a later start's activation data into one line of JSON and back. Both directions share one
 * key list and one value test, so a value the writer lets through passes the reader's member
 * check. They differ on bad values: the writer drops the value, the reader refuses the line.
 */
#include "host/activation_request.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>

namespace ostrevin {
namespace {

const QString kRequestKey = QStringLiteral("request");
const QString kActivate = QStringLiteral("activate");
const std::array<QString, 2> kDataKeys{QStringLiteral("desktop-startup-id"), QStringLiteral("activation-token")};

bool isDataKey(const QString &key) { return std::find(kDataKeys.begin(), kDataKeys.end(), key) != kDataKeys.end(); }

// The limit counts UTF-16 units: 512 pass, 513 do not. An empty value passes too, since all_of
// holds on an empty range.
bool isAcceptableValue(const QString &value)
{
    return value.size() <= kMaxActivationValue
        && std::all_of(value.begin(), value.end(), [](QChar c) { return c.isPrint(); });
}

} // namespace

QByteArray encodeActivationRequest(const QVariantMap &platformData)
{
    QJsonObject request{{kRequestKey, kActivate}};
    for (const QString &key : kDataKeys) {
        // A value the first would refuse is left out, so that the request still raises it.
        const QString value = platformData.value(key).toString();
        if (!value.isEmpty() && isAcceptableValue(value))
            request.insert(key, value);
    }
    // Compact output has no line break of its own, so the added one ends the request.
    return QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<QVariantMap> parseActivationRequest(const QByteArray &line)
{
    if (line.size() > kMaxActivationRequest || !line.endsWith('\n'))
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line.chopped(1), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject request = document.object();
    // A missing member reads as undefined, which differs from the text, so it is refused too.
    if (request.value(kRequestKey) != QJsonValue(kActivate))
        return std::nullopt;
    QVariantMap data;
    for (auto member = request.begin(); member != request.end(); ++member) {
        if (member.key() == kRequestKey)
            continue;
        if (!isDataKey(member.key()) || !member.value().isString() || !isAcceptableValue(member.value().toString()))
            return std::nullopt;
        data.insert(member.key(), member.value().toString());
    }
    // A bare request gives an empty map, not nullopt.
    return data;
}

} // namespace ostrevin
