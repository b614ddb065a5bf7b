#pragma once

#include <QString>

#include <optional>

class QRegularExpression;

namespace ostrevin {

// The checks of the sign-in family of forms. Each takes the field's text (absent when
// the field has none) and returns the Hungarian message to show beneath the field, or
// nothing when the text is acceptable.
class Validators {
public:
    static std::optional<QString> email(const std::optional<QString> &text);
    static std::optional<QString> password(const std::optional<QString> &text);
    static std::optional<QString> confirmPassword(const std::optional<QString> &text, const QString &passwordToMatch);
    static std::optional<QString> requiredField(const std::optional<QString> &text);

    // Leading and trailing white space removed as the checks remove it: every Unicode
    // white-space character and the byte-order mark (QString::trimmed keeps U+FEFF).
    static QString trim(const QString &text);

private:
    static const QRegularExpression &emailPattern();
};

} // namespace ostrevin
