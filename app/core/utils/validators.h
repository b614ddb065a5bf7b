#pragma once

#include <QString>

#include <optional>

class QRegularExpression;

namespace ostrevin {

// The checks of the sign-in family of forms. Each takes the field's text (absent when
// the field has none) and returns the Hungarian message to show beneath the field, or
// an empty text when the text is acceptable.
class Validators {
public:
    static QString email(const std::optional<QString> &text);
    static QString password(const std::optional<QString> &text);
    static QString confirmPassword(const std::optional<QString> &text, const QString &passwordToMatch);
    static QString requiredField(const std::optional<QString> &text);

    // Leading and trailing white space removed as the checks remove it: every Unicode
    // white-space character and the byte-order mark (QString::trimmed keeps U+FEFF).
    static QString trim(const QString &text);

private:
    static const QRegularExpression &emailPattern();
};

} // namespace ostrevin
