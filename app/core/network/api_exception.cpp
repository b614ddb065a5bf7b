/*
 * Turns an HttpError into the sentence shown to the user. Time-outs, certificate, cancel and
 * connection failures map to fixed texts; for the other kinds the JSON body of the answer is
 * searched for a message and for per-field errors. A body that is missing or not an object leaves
 * the general text, except that a 401 then speaks of wrong credentials.
 */
#include "app/core/network/api_exception.h"

#include "app/core/network/http_error.h"
#include "app/core/network/json_text.h"

namespace ostrevin {

namespace {
const QString kTimeout = QStringLiteral("Időtúllépés. Ellenőrizd a kapcsolatot.");
const QString kBadCertificate = QStringLiteral("Érvénytelen szervertanúsítvány.");
const QString kCancelled = QStringLiteral("A kérés megszakadt.");
const QString kUnreachable = QStringLiteral("Nem sikerült elérni a szervert.");
// Doubles as the sign that no message was found: fromHttpError compares with it before choosing
// the 401 text.
const QString kUnknown = QStringLiteral("Ismeretlen hiba történt.");
const QString kWrongCredentials = QStringLiteral("Hibás email vagy jelszó.");

// The pointer leads into `object` and is valid no longer than it; null means the key is absent,
// while a JSON null is still returned.
const Json *member(const Json &object, const char *key)
{
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

const Json *nonNullMember(const Json &object, const char *key)
{
    const Json *value = member(object, key);
    return value && !value->is_null() ? value : nullptr;
}

// An item of a "detail" list: its "msg" when it is an object that has one.
QString detailItemText(const Json &item)
{
    if (item.is_object())
        if (const Json *msg = nonNullMember(item, "msg"))
            return jsonTextForm(*msg);
    return jsonTextForm(item);
}

// Tries "detail", then "message", then "error". A "detail" that is neither a string nor a
// non-empty list is passed over, so {"detail": [], "message": "x"} takes its text from "message".
// A list gives one line for each item.
QString messageOf(const Json &body)
{
    if (const Json *detail = member(body, "detail")) {
        if (detail->is_string())
            return jsonTextForm(*detail);
        if (detail->is_array() && !detail->empty()) {
            QStringList lines;
            for (const Json &item : *detail)
                lines.append(detailItemText(item));
            return lines.join(QLatin1Char('\n'));
        }
    }
    if (const Json *message = nonNullMember(body, "message"))
        return jsonTextForm(*message);
    if (const Json *error = nonNullMember(body, "error"))
        return jsonTextForm(*error);
    return kUnknown;
}

// No value means "errors" is absent or not an object; an empty object gives an empty list instead.
// A field with several messages has them joined, so ["a", "b"] becomes one text with a comma
// between.
std::optional<ApiException::FieldErrors> fieldErrorsOf(const Json &body)
{
    const Json *errors = member(body, "errors");
    if (!errors || !errors->is_object())
        return std::nullopt;
    ApiException::FieldErrors fields;
    for (const auto &[key, value] : errors->items()) {
        QString text;
        if (value.is_array()) {
            QStringList items;
            for (const Json &item : value)
                items.append(jsonTextForm(item));
            text = items.join(QStringLiteral(", "));
        } else {
            text = jsonTextForm(value);
        }
        fields.append({QString::fromStdString(key), text});
    }
    return fields;
}
} // namespace

// m_what is made from the member, since the parameter of the same name has been moved from. This
// relies on `message` being declared before m_what.
ApiException::ApiException(QString message, std::optional<int> statusCode, std::optional<FieldErrors> errors)
    : message(std::move(message)), statusCode(statusCode), errors(std::move(errors)),
      m_what(this->message.toStdString())
{
}

ApiException ApiException::fromHttpError(const HttpError &error)
{
    // The kinds that return here leave statusCode and errors empty, even if the error carries a
    // response.
    switch (error.kind) {
    case HttpErrorKind::connectionTimeout:
    case HttpErrorKind::sendTimeout:
    case HttpErrorKind::receiveTimeout:
        return ApiException(kTimeout);
    case HttpErrorKind::badCertificate:
        return ApiException(kBadCertificate);
    case HttpErrorKind::cancel:
        return ApiException(kCancelled);
    case HttpErrorKind::connectionError:
        return ApiException(kUnreachable);
    case HttpErrorKind::badResponse:
    case HttpErrorKind::unknown:
        break;
    }

    std::optional<int> status;
    const Json *body = nullptr;
    if (error.response) {
        status = error.response->statusCode;
        // Points into error.response, so it must not outlive this call.
        body = error.response->json();
    }
    QString message = kUnknown;
    std::optional<FieldErrors> errors;
    if (body && body->is_object()) {
        message = messageOf(*body);
        errors = fieldErrorsOf(*body);
    }
    // A 401 whose body names a reason keeps that reason; with an empty object as body it gets the
    // credentials text.
    if (status == 401 && message == kUnknown)
        message = kWrongCredentials;
    return ApiException(std::move(message), status, std::move(errors));
}

} // namespace ostrevin
