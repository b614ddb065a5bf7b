// Locations as the router gets them: any text splits into a path and a query, and any
// query value reads back percent-decoded. A value encoded with encodeQueryComponent
// reads back unchanged.
#include "fuzz_check.h"
#include "fuzz_text.h"

#include "app/core/router/location.h"

using namespace ostrevin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const QString key = fuzzText(input, 16);
    const std::string valueBytes = input.ConsumeRandomLengthString(256);
    const QString location = remainingText(input);

    const Location parsed = Location::parse(location);
    FUZZ_CHECK(!parsed.path.isEmpty());
    FUZZ_CHECK(!parsed.path.contains(QLatin1Char('?')) && !parsed.path.contains(QLatin1Char('#')));
    (void)parsed.queryValue(QStringLiteral("email"));
    (void)parsed.queryValue(key);

    // Round trip for text that is valid UTF-8.
    const QString value = QString::fromUtf8(valueBytes.data(), qsizetype(valueBytes.size()));
    if (value.toStdString() == valueBytes) {
        const QString encoded = encodeQueryComponent(value);
        const Location target = Location::parse(QStringLiteral("/verify-email?email=") + encoded);
        FUZZ_CHECK(target.path == QStringLiteral("/verify-email"));
        FUZZ_CHECK(target.queryValue(QStringLiteral("email")) == value);
        // The same with other pairs around it.
        const Location among = Location::parse(QStringLiteral("/verify-email?a=1&email=") + encoded
                                               + QStringLiteral("&email=second#top"));
        FUZZ_CHECK(among.queryValue(QStringLiteral("email")) == value);
    }
    return 0;
}
