// A failed exchange as the transport builds it, mapped to the user's message. The
// mapping never fails, and an empty message can only be one the backend's JSON object
// supplied. Input: "<failure kind 0-7> <status> <content type>", a line feed, the body.
#include "fuzz_check.h"
#include "fuzz_input.h"

#include "app/core/network/api_exception.h"
#include "app/core/network/http_error.h"
#include "app/core/network/response_decoding.h"

#include <string>
#include <string_view>

using namespace ostrevin;

namespace {
const QString kUnknown = QStringLiteral("Ismeretlen hiba történt.");
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const QList<QByteArray> head = input.line().split(' ');
    auto kind = static_cast<HttpErrorKind>((head.value(0).toUInt() % 8));
    const int status = head.value(1).toInt();
    const QString contentType = QString::fromUtf8(head.mid(2).join(' '));
    const QByteArray bytes = input.rest();

    // As the transport does: a body that does not decode turns the failure into an
    // unknown one without an answer.
    std::optional<HttpResponse> response;
    try {
        HttpResponse answer;
        answer.statusCode = status;
        answer.data = decodeBody(bytes, contentType);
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

    // what() is a C string: it ends at a NUL that a message may hold ("\u0000" in a
    // body). Compared as views, the lengths count too.
    const std::string message = mapped.message.toStdString();
    FUZZ_CHECK(std::string_view(mapped.what()) == std::string_view(message).substr(0, message.find('\0')));
    if (kind != HttpErrorKind::badResponse && kind != HttpErrorKind::unknown) {
        FUZZ_CHECK(!mapped.message.isEmpty());
        FUZZ_CHECK(!mapped.statusCode && !mapped.errors);
        return 0;
    }
    FUZZ_CHECK(!mapped.message.isEmpty() || objectBody);
    FUZZ_CHECK(mapped.statusCode == (hasAnswer ? std::optional<int>(status) : std::nullopt));
    FUZZ_CHECK(mapped.errors.has_value() == errorsObject);
    FUZZ_CHECK(!(hasAnswer && status == 401 && mapped.message == kUnknown));
    FUZZ_CHECK(objectBody || mapped.message == kUnknown || (hasAnswer && status == 401));
    return 0;
}
