// Locations as the router gets them: any text splits into a path and a query, and any
// query value reads back percent-decoded. A value encoded with encodeQueryComponent
// reads back unchanged.
// Input: a query key, a line feed, a value to encode, a line feed, the location.
#include "fuzz_check.h"
#include "fuzz_input.h"

#include "app/core/router/location.h"

using namespace ostrevin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const QString key = fuzzText(input.line());
    const QByteArray valueBytes = input.line();
    const QString location = fuzzText(input.rest());

    const Location parsed = Location::parse(location);
    FUZZ_CHECK(!parsed.path.isEmpty());
    FUZZ_CHECK(!parsed.path.contains(QLatin1Char('?')) && !parsed.path.contains(QLatin1Char('#')));
    (void)parsed.queryValue(QStringLiteral("email"));
    (void)parsed.queryValue(key);

    // Round trip, for values that are valid UTF-8.
    const QString value = QString::fromUtf8(valueBytes);
    if (value.toUtf8() == valueBytes) {
        const QString encoded = encodeQueryComponent(value);
        const Location target = Location::parse(QStringLiteral("/verify-email?email=") + encoded);
        FUZZ_CHECK(target.path == QStringLiteral("/verify-email"));
        FUZZ_CHECK(target.queryValue(QStringLiteral("email")) == value);
        const Location among = Location::parse(QStringLiteral("/verify-email?a=1&email=") + encoded
                                               + QStringLiteral("&email=second#top"));
        FUZZ_CHECK(among.queryValue(QStringLiteral("email")) == value);
    }
    return 0;
}
