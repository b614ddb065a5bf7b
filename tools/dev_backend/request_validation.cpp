/*
 * Turns the text of a request body into a typed request or a list of field errors. Each parse
 * function gives parseWith() a lambda that pulls members through a BodyReader. parseObject() runs
 * first, and its single error ends the work before any member is read. Otherwise the reader
 * gathers problems while the lambda fills the request, which is returned only if there were none.
 * Members that no lambda asks for are ignored.
 */
#include "request_validation.h"

#include "email_address.h"

#include <algorithm>
#include <optional>

namespace ostrevin::dev_backend {
namespace {

using Json = nlohmann::ordered_json;

// This limit and the next are also written out in the messages of newPassword() and fullName(), so
// they must change together.
constexpr std::size_t kMinPasswordLength = 8;
constexpr std::size_t kMaxNameLength = 200;

// Each of these may be absent from the device object, but one that is present must be a string;
// null is refused too.
constexpr const char *kDeviceMembers[] = {"platform", "model", "os_version", "app_version", "device_id"};

// Counts code points; the JSON reader has already rejected malformed UTF-8.
std::size_t characterCount(std::string_view text)
{
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "Új" counts as 2
    // although it takes three bytes.
    return static_cast<std::size_t>(
        std::ranges::count_if(text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool isBlank(std::string_view text)
{
    // Also true for an empty text, which is how fullName() refuses "".
    return std::ranges::all_of(text, [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// Reads members of a parsed object and collects every problem rather than stopping at
// the first, so the client can show them all at once.
class BodyReader {
public:
    explicit BodyReader(const Json &object) : m_object(object) {}

    std::string text(const char *name)
    {
        const auto it = m_object.find(name);
        // An explicit null is reported the same way as an absent member.
        if (it == m_object.end() || it->is_null()) {
            fail({"body", name}, "Kötelező mező.", "missing");
            return {};
        }
        if (!it->is_string()) {
            fail({"body", name}, "Szöveges értéket vártunk.", "string_type");
            return {};
        }
        return it->get<std::string>();
    }

    std::string email(const char *name = "email")
    {
        // text() returns an empty string after a failure, so the error count taken beforehand
        // tells whether it already complained. Without it, a missing address could be reported
        // twice.
        const auto before = m_errors.size();
        std::string value = text(name);
        if (m_errors.size() == before && !looksLikeEmailAddress(value))
            fail({"body", name}, "Érvénytelen email cím.", "value_error");
        return value;
    }

    std::string newPassword(const char *name)
    {
        const auto before = m_errors.size();
        std::string value = text(name);
        // An empty string that was really sent gets here and is reported as too short, while a
        // missing member has only its "missing" error.
        if (m_errors.size() == before && characterCount(value) < kMinPasswordLength)
            fail({"body", name}, "A jelszónak legalább 8 karakterből kell állnia.", "string_too_short");
        return value;
    }

    std::string fullName(const char *name)
    {
        const auto before = m_errors.size();
        std::string value = text(name);
        if (m_errors.size() != before)
            return value;
        // Blankness is tested first, so 300 spaces are reported as a missing name and not as a
        // long one. The value is returned as sent, without trimming.
        if (isBlank(value))
            fail({"body", name}, "A név megadása kötelező.", "string_too_short");
        else if (characterCount(value) > kMaxNameLength)
            fail({"body", name}, "A név legfeljebb 200 karakter lehet.", "string_too_long");
        return value;
    }

    // The device facts travel with sign-in and registration; only their shape is checked.
    void deviceFacts(const char *name)
    {
        const auto it = m_object.find(name);
        if (it == m_object.end() || it->is_null()) {
            fail({"body", name}, "Kötelező mező.", "missing");
            return;
        }
        if (!it->is_object()) {
            fail({"body", name}, "Objektumot vártunk.", "dict_type");
            return;
        }
        for (const char *member : kDeviceMembers) {
            const auto m = it->find(member);
            if (m != it->end() && !m->is_string())
                fail({"body", name, member}, "Szöveges értéket vártunk.", "string_type");
        }
    }

    // Empties the reader's list, so ok() has to be asked before it.
    FieldErrors takeErrors() { return std::move(m_errors); }
    bool ok() const { return m_errors.empty(); }

private:
    // A braced argument such as {"body", name} becomes a JSON array here, because its elements are
    // plain strings and not key-value pairs.
    void fail(Json loc, std::string msg, std::string type)
    {
        m_errors.push_back({std::move(loc), std::move(msg), std::move(type)});
    }

    // Only a reference: the parsed document must outlive the reader, as it does in parseWith().
    const Json &m_object;
    FieldErrors m_errors;
};

// Either the body as a JSON object, or the one error that explains why it is not one.
std::variant<Json, FieldErrors> parseObject(std::string_view body)
{
    // The last argument turns exceptions off, so malformed text comes back as a discarded value.
    Json document = Json::parse(body.begin(), body.end(), nullptr, false);
    if (document.is_discarded())
        return FieldErrors{{Json::array({"body"}), "A kérés törzse nem érvényes JSON.", "json_invalid"}};
    if (!document.is_object())
        return FieldErrors{
            {Json::array({"body"}), "A kérés törzsének JSON objektumnak kell lennie.", "model_attributes_type"}};
    return document;
}

template <typename T, typename Read>
Parsed<T> parseWith(std::string_view body, Read read)
{
    auto object = parseObject(body);
    if (auto *errors = std::get_if<FieldErrors>(&object))
        return std::move(*errors);
    BodyReader reader(std::get<Json>(object));
    T request = read(reader);
    // Asked only after the lambda has read all its members, so the list is complete; the partly
    // filled request is dropped.
    if (!reader.ok())
        return reader.takeErrors();
    return request;
}

} // namespace

Json validationErrorBody(const FieldErrors &errors)
{
    // Starts as an array because a default Json is null, which an empty error list would leave in
    // the answer.
    Json detail = Json::array();
    for (const auto &error : errors)
        detail.push_back(Json{{"loc", error.loc}, {"msg", error.msg}, {"type", error.type}});
    return Json{{"detail", std::move(detail)}};
}

Parsed<RegisterRequest> parseRegisterRequest(std::string_view body)
{
    return parseWith<RegisterRequest>(body, [](BodyReader &r) {
        RegisterRequest request;
        // The order of these reads is the order of the complaints in the answer.
        request.email = r.email();
        request.fullName = r.fullName("full_name");
        request.password = r.newPassword("password");
        r.deviceFacts("device_type");
        return request;
    });
}

Parsed<LoginRequest> parseLoginRequest(std::string_view body)
{
    return parseWith<LoginRequest>(body, [](BodyReader &r) {
        LoginRequest request;
        // Only presence and type are checked at sign-in. A malformed address or a short password
        // goes on to the service instead of giving a 422.
        request.email = r.text("email");
        request.password = r.text("password");
        r.deviceFacts("device_type");
        return request;
    });
}

Parsed<EmailRequest> parseEmailRequest(std::string_view body)
{
    return parseWith<EmailRequest>(body, [](BodyReader &r) { return EmailRequest{r.email()}; });
}

Parsed<ResetPasswordRequest> parseResetPasswordRequest(std::string_view body)
{
    return parseWith<ResetPasswordRequest>(body, [](BodyReader &r) {
        ResetPasswordRequest request;
        // Any string passes here; the service decides later whether the token is valid.
        request.token = r.text("token");
        request.newPassword = r.newPassword("new_password");
        return request;
    });
}

} // namespace ostrevin::dev_backend
