// The expiry test of a stored token never fails, whatever the token and the clock, and
// never turns from expired back to valid as the clock moves on; a payload that is just
// {"exp": N} is checked against the rule itself.
// Input: "<clock> <other clock or N>" (nanoseconds since 1970; N in seconds), a line
// feed, then text used both as a whole token and as the payload of a token.
#include "fuzz_check.h"
#include "fuzz_input.h"

#include "app/features/auth/data/token_expiry.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

using namespace ostrevin;
using namespace std::chrono;

namespace {
constexpr std::int64_t kMaxSeconds = 8'640'000'000'000;

system_clock::time_point at(std::int64_t ticks) { return system_clock::time_point(system_clock::duration(ticks)); }

QString tokenWithPayload(const QByteArray &payload)
{
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.")
        + QString::fromLatin1(payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
        + QStringLiteral(".c2lnbmF0dXJl");
}

void checkMonotonic(const QString &token, std::int64_t a, std::int64_t b)
{
    const auto [earlier, later] = std::minmax(a, b);
    FUZZ_CHECK(!isTokenExpired(token, at(earlier)) || isTokenExpired(token, at(later)));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const QList<QByteArray> head = input.line().split(' ');
    const std::int64_t a = head.value(0).toLongLong();
    const std::int64_t b = head.value(1).toLongLong();
    const QByteArray rest = input.rest();

    checkMonotonic(fuzzText(rest), a, b);
    checkMonotonic(tokenWithPayload(rest), a, b);

    const QString token = tokenWithPayload("{\"exp\":" + QByteArray::number(qint64(b)) + "}");
    const bool expected = b >= -kMaxSeconds && b <= kMaxSeconds
        && duration_cast<microseconds>(at(a).time_since_epoch()).count() > b * 1'000'000;
    FUZZ_CHECK(isTokenExpired(token, at(a)) == expected);
    return 0;
}
