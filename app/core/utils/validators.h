#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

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

// The same checks for QML and for the screens' state objects: an empty string means
// valid; null or undefined count as absent text.
class FormValidators : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE QString email(const QVariant &text) const;
    Q_INVOKABLE QString password(const QVariant &text) const;
    Q_INVOKABLE QString confirmPassword(const QVariant &text, const QString &passwordToMatch) const;
    Q_INVOKABLE QString requiredField(const QVariant &text) const;
};

} // namespace ostrevin
