// A response body decoded by its content type: text for anything but JSON, nothing for
// an empty JSON body, otherwise the parsed value (as nlohmann's own reader would make
// it) or nlohmann's parse_error.
// Input: the content type, a line feed, the body.
#include "fuzz_check.h"
#include "fuzz_input.h"

#include "app/core/network/response_decoding.h"

using namespace ostrevin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const QString contentType = QString::fromUtf8(input.line());
    const QByteArray bytes = input.rest();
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
    // Every decoded value writes out and reads back as itself, and equals what
    // nlohmann's own (slower) reader makes of the body, member order included.
    FUZZ_CHECK(Json::parse(value->dump()) == *value);
    FUZZ_CHECK(Json::parse(std::string_view(bytes.constData(), std::size_t(bytes.size()))).dump() == value->dump());
    return 0;
}
