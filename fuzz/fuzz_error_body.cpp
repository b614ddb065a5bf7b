// A failed exchange as the transport builds it (failure kind, status, content type,
// body bytes) mapped to the user's message. The mapping never fails, and an empty
// message can only be one the backend's JSON object supplied.
#include "fuzz_check.h"

#include "app/core/network/api_exception.h"
#include "app/core/network/http_error.h"
#include "app/core/network/response_decoding.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>

using namespace ostrevin;

namespace {
const std::array<const char *, 7> kContentTypes = {
    "application/json", "application/json; charset=utf-8", "application/problem+json",
    "text/json", "text/plain; charset=utf-8", "text/html", "",
};
const QString kUnknown = QStringLiteral("Ismeretlen hiba történt.");
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    auto kind = static_cast<HttpErrorKind>(input.ConsumeIntegralInRange<int>(0, 7));
    const int status = input.ConsumeBool() ? input.ConsumeIntegralInRange<int>(100, 599) : input.ConsumeIntegral<int>();
    const QString contentType = input.ConsumeBool()
        ? QString::fromUtf8(input.ConsumeRandomLengthString(80))
        : QString::fromLatin1(kContentTypes[input.ConsumeIntegralInRange<size_t>(0, kContentTypes.size() - 1)]);
    const std::string bytes = input.ConsumeRemainingBytesAsString();

    // As the transport does: a body that does not decode turns the failure into an
    // unknown one without an answer.
    std::optional<HttpResponse> response;
    try {
        HttpResponse answer;
        answer.statusCode = status;
        answer.data = decodeBody(QByteArray::fromStdString(bytes), contentType);
        response = std::move(answer);
    } catch (const Json::parse_error &) {
        kind = HttpErrorKind::unknown;
    }
    const bool hasAnswer = response.has_value();
    const Json *body = hasAnswer ? response->json() : nullptr;
    const bool objectBody = body && body->is_object();
    const bool errorsObject = objectBody && body->contains("errors") && body->at("errors").is_object();

    HttpRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/auth/login");
    const HttpError error(kind, request, std::move(response));
    const ApiException mapped = ApiException::fromHttpError(error);

    const bool fromAnswer = kind == HttpErrorKind::badResponse || kind == HttpErrorKind::unknown;
    if (!fromAnswer) {
        FUZZ_CHECK(!mapped.message.isEmpty());
        FUZZ_CHECK(!mapped.statusCode && !mapped.errors);
        return 0;
    }
    FUZZ_CHECK(!mapped.message.isEmpty() || objectBody);
    FUZZ_CHECK(mapped.statusCode == (hasAnswer ? std::optional<int>(status) : std::nullopt));
    FUZZ_CHECK(mapped.errors.has_value() == errorsObject);
    FUZZ_CHECK(!(status == 401 && hasAnswer && mapped.message == kUnknown));
    FUZZ_CHECK(objectBody || mapped.message == kUnknown || (hasAnswer && status == 401));
    FUZZ_CHECK(mapped.what() == mapped.message.toStdString());
    return 0;
}
