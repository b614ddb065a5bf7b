// The expiry test of a stored token never fails, whatever the token and the clock, and
// never turns from expired back to valid as the clock moves on. A payload that is just
// {"exp": N} is checked against the rule itself.
#include "fuzz_check.h"
#include "fuzz_text.h"

#include "app/features/auth/data/token_expiry.h"

#include <QByteArray>

#include <algorithm>
#include <chrono>
#include <cstdint>

using namespace ostrevin;
using namespace std::chrono;

namespace {
system_clock::time_point at(std::int64_t ticks) { return system_clock::time_point(system_clock::duration(ticks)); }

QString tokenWithPayload(const QByteArray &payload)
{
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.")
        + QString::fromLatin1(payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
        + QStringLiteral(".c2lnbmF0dXJl");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::int64_t earlier = input.ConsumeIntegral<std::int64_t>();
    const std::int64_t later = input.ConsumeIntegral<std::int64_t>();
    const auto [first, second] = std::minmax(earlier, later);

    switch (input.ConsumeIntegralInRange<int>(0, 2)) {
    case 0: { // any text at all
        const QString token = remainingText(input);
        FUZZ_CHECK(!isTokenExpired(token, at(first)) || isTokenExpired(token, at(second)));
        break;
    }
    case 1: { // a well-formed token around any payload bytes
        const QString token = tokenWithPayload(QByteArray::fromStdString(input.ConsumeRemainingBytesAsString()));
        FUZZ_CHECK(!isTokenExpired(token, at(first)) || isTokenExpired(token, at(second)));
        break;
    }
    default: { // {"exp": N}: expired exactly when the clock is past N seconds
        const std::int64_t exp = input.ConsumeIntegral<std::int64_t>();
        const QString token = tokenWithPayload("{\"exp\":" + QByteArray::number(qint64(exp)) + "}");
        constexpr std::int64_t kMaxSeconds = 8'640'000'000'000;
        const auto now = at(first);
        const bool expected = exp >= -kMaxSeconds && exp <= kMaxSeconds
            && duration_cast<microseconds>(now.time_since_epoch()).count() > exp * 1'000'000;
        FUZZ_CHECK(isTokenExpired(token, now) == expected);
        break;
    }
    }
    return 0;
}
