// A response body decoded by its content type: text for anything but JSON, nothing for
// an empty JSON body, otherwise the parsed value or nlohmann's parse_error.
#include "fuzz_check.h"

#include "app/core/network/response_decoding.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>

using namespace ostrevin;

namespace {
const std::array<const char *, 8> kContentTypes = {
    "application/json", "Application/JSON ; charset=UTF-8", "application/vnd.api+json", "text/json",
    "text/plain", "application/octet-stream", "+json", "",
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const QString contentType = input.ConsumeBool()
        ? QString::fromUtf8(input.ConsumeRandomLengthString(80))
        : QString::fromLatin1(kContentTypes[input.ConsumeIntegralInRange<size_t>(0, kContentTypes.size() - 1)]);
    const QByteArray bytes = QByteArray::fromStdString(input.ConsumeRemainingBytesAsString());
    const bool json = isJsonContentType(contentType);

    ResponseBody body;
    try {
        body = decodeBody(bytes, contentType);
    } catch (const Json::parse_error &) {
        FUZZ_CHECK(json && !bytes.isEmpty());
        return 0;
    }
    if (!json) {
        const QString *text = std::get_if<QString>(&body);
        FUZZ_CHECK(text && *text == QString::fromUtf8(bytes));
        return 0;
    }
    if (bytes.isEmpty()) {
        FUZZ_CHECK(std::holds_alternative<std::monostate>(body));
        return 0;
    }
    const Json *value = std::get_if<Json>(&body);
    FUZZ_CHECK(value);
    // Every decoded value writes out and reads back as itself.
    FUZZ_CHECK(Json::parse(value->dump()) == *value);
    return 0;
}
