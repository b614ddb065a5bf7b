/*
 * Declares the value types that carry the theme, most of them readable from QML as constant
 * properties. AppTheme gathers them into one plain C++ struct that has no QML registration of its
 * own. The defaults here are mere zeros and ones; the real values come from AppTheme::light(),
 * which fills the structs by field name and so depends on their declaration order.
 */
#pragma once

#include "app/core/theme/color_scheme_tokens.h"
#include "app/core/theme/text_style.h"

#include <QColor>
#include <QtQml/qqmlregistration.h>

namespace ostrevin {

// The Material 3 type scale, by role.
struct TextTheme {
    // Q_GADGET ends in a private section, so the "public:" before the fields is needed even in a
    // struct; without it light() could not initialize them by name. A new role needs both a
    // property line and a field.
    Q_GADGET
    QML_VALUE_TYPE(textTheme)
    Q_PROPERTY(ostrevin::TextStyle displayLarge MEMBER displayLarge CONSTANT)
    Q_PROPERTY(ostrevin::TextStyle displayMedium MEMBER displayMedium CONSTANT)
    Q_PROPERTY(ostrevin::TextStyle displaySmall MEMBER displaySmall CONSTANT)
    Q_PROPERTY(ostrevin::TextStyle headlineLarge MEMBER headlineLarge CONSTANT)
    Q_PROPERTY(ostrevin::TextStyle headlineMedium MEMBER headlineMedium CONSTANT)
    Q_PROPERTY(ostrevin::TextStyle headlineSmall MEMBER headlineSmall CONSTANT)
    Q_PROPERTY(ostrevin::TextStyle titleLarge MEMBER titleLarge CONSTANT)
    Q_PROPERTY(ostrevin::TextStyle titleMedium MEMBER titleMedium CONSTANT)
    Q_PROPERTY(ostrevin::TextStyle titleSmall MEMBER titleSmall CONSTANT)
    Q_PROPERTY(ostrevin::TextStyle bodyLarge MEMBER bodyLarge CONSTANT)
    Q_PROPERTY(ostrevin::TextStyle bodyMedium MEMBER bodyMedium CONSTANT)
    Q_PROPERTY(ostrevin::TextStyle bodySmall MEMBER bodySmall CONSTANT)
    Q_PROPERTY(ostrevin::TextStyle labelLarge MEMBER labelLarge CONSTANT)
    Q_PROPERTY(ostrevin::TextStyle labelMedium MEMBER labelMedium CONSTANT)
    Q_PROPERTY(ostrevin::TextStyle labelSmall MEMBER labelSmall CONSTANT)
public:
    // typeScale() names these roles in this order, and the compiler rejects an initializer list
    // that departs from it.
    TextStyle displayLarge, displayMedium, displaySmall;
    TextStyle headlineLarge, headlineMedium, headlineSmall;
    TextStyle titleLarge, titleMedium, titleSmall;
    TextStyle bodyLarge, bodyMedium, bodySmall;
    TextStyle labelLarge, labelMedium, labelSmall;
};

// The outline of a text field in one of its states.
struct FieldFrame {
    Q_GADGET
    QML_VALUE_TYPE(fieldFrame)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(qreal width MEMBER width CONSTANT)
public:
    QColor color;
    qreal width = 1;
    // Compares colour and width exactly, with no tolerance; C++20 derives != from it.
    bool operator==(const FieldFrame &) const = default;
};

// Holds one outline per state but does not choose between them; that is up to whoever draws the
// field. focusedError is for a field that has both focus and an error.
struct InputDecorationTheme {
    Q_GADGET
    QML_VALUE_TYPE(inputDecoration)
    Q_PROPERTY(QColor fill MEMBER fill CONSTANT)
    Q_PROPERTY(qreal padding MEMBER padding CONSTANT)
    Q_PROPERTY(qreal radius MEMBER radius CONSTANT)
    Q_PROPERTY(ostrevin::FieldFrame idle MEMBER idle CONSTANT)
    Q_PROPERTY(ostrevin::FieldFrame focused MEMBER focused CONSTANT)
    Q_PROPERTY(ostrevin::FieldFrame error MEMBER error CONSTANT)
    Q_PROPERTY(ostrevin::FieldFrame focusedError MEMBER focusedError CONSTANT)
public:
    QColor fill;
    qreal padding = 0;
    qreal radius = 0;
    // In light() focus shows as width (1.6 against 1.0) and an error as colour, so focusedError
    // combines the two.
    FieldFrame idle, focused, error, focusedError;
};

// Hover, focus and press are shown by an overlay of `overlay` at these opacities.
struct ButtonStyle {
    Q_GADGET
    QML_VALUE_TYPE(buttonStyle)
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor foreground MEMBER foreground CONSTANT)
    Q_PROPERTY(QColor overlay MEMBER overlay CONSTANT)
    Q_PROPERTY(qreal hoverOpacity MEMBER hoverOpacity CONSTANT)
    Q_PROPERTY(qreal focusOpacity MEMBER focusOpacity CONSTANT)
    Q_PROPERTY(qreal pressOpacity MEMBER pressOpacity CONSTANT)
    Q_PROPERTY(qreal radius MEMBER radius CONSTANT)
    Q_PROPERTY(qreal minHeight MEMBER minHeight CONSTANT)
    Q_PROPERTY(ostrevin::TextStyle label MEMBER label CONSTANT)
    Q_PROPERTY(QColor disabledBackground MEMBER disabledBackground CONSTANT)
    Q_PROPERTY(QColor disabledForeground MEMBER disabledForeground CONSTANT)
public:
    QColor background; // transparent for text buttons
    QColor foreground;
    QColor overlay;
    // Fractions from 0 to 1. In light() the white overlay at 0.08 lifts the filled button's red
    // channel from 79 to about 93.
    qreal hoverOpacity = 0;
    qreal focusOpacity = 0;
    qreal pressOpacity = 0;
    // The text button's 20 is half its minimum height of 40, which makes its ends fully round at
    // that height.
    qreal radius = 0;
    qreal minHeight = 0;
    // Carries a colour of its own besides `foreground`; light() gives both the same value, so
    // change them together.
    TextStyle label;
    // The two disabled colours stand apart from the label, whose own colour stays the enabled one.
    QColor disabledBackground;
    QColor disabledForeground;
};

// The application's one visual theme. A plain value, computed afresh on each call.
struct AppTheme {
    tokens::ColorSchemeTokens colorScheme;
    // light() fills this and colorScheme.surface from one constant, so the two agree.
    QColor pageBackground;
    // Secondary text, e.g. the question before a text link.
    QColor mutedText;
    TextTheme textTheme;
    InputDecorationTheme inputDecoration;
    ButtonStyle filledButton;
    ButtonStyle textButton;

    // Builds the whole type scale even when the caller wants one colour, so code that reads it
    // often should keep the result.
    static AppTheme light();
};

} // namespace ostrevin
