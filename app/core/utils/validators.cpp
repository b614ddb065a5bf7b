#include "app/core/utils/validators.h"

#include <QRegularExpression>

namespace ostrevin {

namespace {

// The characters trimmed from a field: the Unicode White_Space characters (U+0009 to
// U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F,
// U+205F, U+3000) and the byte-order mark U+FEFF.
bool isTrimmedSpace(char16_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000
        || c == 0xFEFF;
}

} // namespace

QString Validators::trim(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmedSpace(text.at(begin).unicode()))
        ++begin;
    while (end > begin && isTrimmedSpace(text.at(end - 1).unicode()))
        --end;
    return text.mid(begin, end - begin);
}

const QRegularExpression &Validators::emailPattern()
{
    // A local part of ASCII letters, digits and "_.-+", an "@", one or more labels of
    // ASCII letters, digits, "_" and "-" each ending in a dot, and a last such label of
    // at least two characters. The ASCII classes are spelled out because \w takes
    // other letters too, and \z ends the text where $ would also accept a final line end.
    static const QRegularExpression regex(
        QStringLiteral(R"(^[A-Za-z0-9_.\-+]+@([A-Za-z0-9_\-]+\.)+[A-Za-z0-9_\-]{2,}\z)"));
    return regex;
}

QString Validators::email(const std::optional<QString> &text)
{
    const QString value = trim(text.value_or(QString()));
    if (value.isEmpty())
        return QStringLiteral("Add meg az email címed.");
    // Broken UTF-16 cannot match the ASCII-only pattern, and PCRE refuses to look at it.
    if (!value.isValidUtf16() || !emailPattern().match(value).hasMatch())
        return QStringLiteral("Érvénytelen email cím.");
    return {};
}

QString Validators::password(const std::optional<QString> &text)
{
    // QString::size() counts UTF-16 code units, so a character outside the BMP counts twice.
    const qsizetype length = text ? text->size() : 0;
    if (length == 0)
        return QStringLiteral("Add meg a jelszót.");
    if (length < 8)
        return QStringLiteral("Legalább 8 karakter szükséges.");
    return {};
}

QString Validators::confirmPassword(const std::optional<QString> &text, const QString &passwordToMatch)
{
    if (text && *text == passwordToMatch)
        return {};
    return QStringLiteral("A két jelszó nem egyezik.");
}

QString Validators::requiredField(const std::optional<QString> &text)
{
    if (trim(text.value_or(QString())).isEmpty())
        return QStringLiteral("A név kötelező.");
    return {};
}

} // namespace ostrevin
