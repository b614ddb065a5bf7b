#pragma once

#include <QList>
#include <QString>

#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace ostrevin {

class HttpError;

// The failure of a backend exchange as the user sees it: one Hungarian sentence in
// `message`, with the answer's status and per-field messages where the backend gave
// them. Set once, never changed.
class ApiException : public std::exception {
public:
    using FieldErrors = QList<std::pair<QString, QString>>;

    explicit ApiException(QString message, std::optional<int> statusCode = std::nullopt,
                          std::optional<FieldErrors> errors = std::nullopt);

    // Never fails: every failure of the HTTP client maps to a message.
    static ApiException fromHttpError(const HttpError &error);

    // The message, for the default error reporting.
    const char *what() const noexcept override { return m_what.c_str(); }

    QString message;
    std::optional<int> statusCode;
    std::optional<FieldErrors> errors;

private:
    std::string m_what;
};

} // namespace ostrevin
