#include "app/features/auth/data/token_expiry.h"

#include "app/core/network/json_parse.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace ostrevin {

namespace {
using Json = nlohmann::ordered_json;

// The furthest instant a timestamp may name, in seconds either side of 1970.
constexpr std::int64_t kMaxSeconds = 8'640'000'000'000;

std::optional<QByteArray> decodeBase64Url(QString piece)
{
    if (piece.size() % 4 == 1)
        return std::nullopt;
    while (piece.size() % 4 != 0)
        piece += QLatin1Char('=');
    const auto decoded = QByteArray::fromBase64Encoding(
        piece.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

std::optional<std::int64_t> expirySeconds(const Json &payload)
{
    const auto found = payload.find("exp");
    if (found == payload.end())
        return std::nullopt;
    if (found->is_number_integer() && !found->is_number_unsigned())
        return found->get<std::int64_t>();
    if (found->is_number_unsigned()) {
        const auto value = found->get<std::uint64_t>();
        if (value > std::uint64_t(kMaxSeconds))
            return std::nullopt;
        return std::int64_t(value);
    }
    return std::nullopt;
}
} // namespace

bool isTokenExpired(const QString &token, std::chrono::system_clock::time_point now)
{
    const QStringList pieces = token.split(QLatin1Char('.'));
    if (pieces.size() != 3)
        return false;
    // A character beyond ASCII is never base64url; turning it into Latin-1 for the
    // decoder could make it look like one.
    for (const QChar c : pieces.at(1))
        if (c.unicode() > 0x7F)
            return false;
    const auto bytes = decodeBase64Url(pieces.at(1));
    if (!bytes)
        return false;
    // A byte-order mark is not JSON; the reader would skip it silently.
    if (bytes->startsWith("\xEF\xBB\xBF"))
        return false;

    Json payload;
    try {
        // The reader accepts only well-formed UTF-8.
        payload = parseJson(bytes->toStdString());
    } catch (const Json::exception &) {
        return false;
    }
    if (!payload.is_object())
        return false;
    const auto seconds = expirySeconds(payload);
    if (!seconds || *seconds > kMaxSeconds || *seconds < -kMaxSeconds)
        return false;

    using namespace std::chrono;
    const auto expiry = microseconds(*seconds * 1'000'000);
    const auto current = duration_cast<microseconds>(now.time_since_epoch());
    return current > expiry;
}

} // namespace ostrevin
