/*
 * Computes the light theme from a handful of brand colours, a set of Material colour tokens and a
 * type scale. light() copies the tokens, replaces three of their colours, builds the text styles
 * and then derives the field and button styles from both. Nothing is shared between calls, so a
 * caller may change its result freely.
 */
#include "app/core/theme/app_theme.h"

#include "app/core/theme/font_families.h"

namespace ostrevin {

namespace {

// Written as 0xAARRGGBB: the leading FF makes each colour opaque, and QColor::fromRgba() keeps
// that alpha where fromRgb() would ignore it.
constexpr QRgb brand = 0xFF4F5BD5;
constexpr QRgb ink = 0xFF111726;
constexpr QRgb pageSurface = 0xFFF7F8FC;
constexpr QRgb muted = 0xFF5B6478;
constexpr QRgb alert = 0xFFE5484D;

// Fixes the family and the ink colour; a style that needs another colour changes its own copy
// afterwards.
TextStyle style(int size, int weight, qreal lineHeight, qreal letterSpacing)
{
    return {fonts::plusJakartaSans, size, weight, lineHeight, letterSpacing, QColor::fromRgba(ink)};
}

// The light Material 3 type scale in the brand family, with the three heading styles
// that the screens use set in Sora. Those three are whole styles of their own, so they
// keep the font's own line height.
TextTheme typeScale()
{
    TextTheme t{
        .displayLarge = style(57, 400, 64, -0.25),
        .displayMedium = style(45, 400, 52, 0),
        .displaySmall = style(36, 400, 44, 0),
        .headlineLarge = style(32, 400, 40, 0),
        .headlineMedium = style(28, 400, 36, 0),
        .headlineSmall = style(24, 400, 32, 0),
        .titleLarge = style(22, 400, 28, 0),
        .titleMedium = style(16, 500, 24, 0.15),
        .titleSmall = style(14, 500, 20, 0.1),
        .bodyLarge = style(16, 400, 24, 0.5),
        .bodyMedium = style(14, 400, 20, 0.25),
        .bodySmall = style(12, 400, 16, 0.4),
        .labelLarge = style(14, 500, 20, 0.1),
        .labelMedium = style(12, 500, 16, 0.5),
        .labelSmall = style(11, 500, 16, 0.5),
    };
    // These replace the entries set above, so displaySmall ends as size 30, weight 700, not 36 and
    // 400. The line height of 0 stands for the font's own.
    t.displaySmall = {fonts::sora, 30, 700, 0, -0.5, QColor::fromRgba(ink)};
    t.headlineSmall = {fonts::sora, 24, 700, 0, -0.3, QColor::fromRgba(ink)};
    t.titleLarge = {fonts::sora, 20, 600, 0, 0, QColor::fromRgba(ink)};
    return t;
}

// The opacity replaces the alpha in rgb and does not scale it: 0.12 gives 12 % whatever alpha came
// in. It has to lie between 0 and 1.
QColor withOpacity(QRgb rgb, qreal opacity)
{
    QColor color = QColor::fromRgba(rgb);
    color.setAlphaF(float(opacity));
    return color;
}

} // namespace

AppTheme AppTheme::light()
{
    // A copy, so the overrides below leave the token constant alone. Roles not named here, such as
    // onSurface, keep their token values.
    tokens::ColorSchemeTokens scheme = tokens::tonalSpotLight;
    scheme.primary = brand;
    scheme.surface = pageSurface;
    scheme.error = alert;

    // Kept in a local because the text button's label further down is derived from it as well.
    const TextTheme text = typeScale();
    // Disabled buttons use Material 3's standard: on-surface at 12 % behind, 38 % in front.
    const QColor disabledBackground = withOpacity(scheme.onSurface, 0.12);
    const QColor disabledForeground = withOpacity(scheme.onSurface, 0.38);

    // Designated initializers must follow the order in which the structs declare their fields, so
    // moving a field in the header means moving it here too. A field left out silently takes its
    // default.
    return AppTheme{
        .colorScheme = scheme,
        .pageBackground = QColor::fromRgba(pageSurface),
        .mutedText = QColor::fromRgba(muted),
        .textTheme = text,
        .inputDecoration =
            {
                .fill = Qt::white,
                .padding = 16,
                .radius = 12,
                .idle = {QColor::fromRgba(0xFFE3E7F0), 1.0},
                .focused = {QColor::fromRgba(brand), 1.6},
                .error = {QColor::fromRgba(alert), 1.0},
                .focusedError = {QColor::fromRgba(alert), 1.6},
            },
        .filledButton =
            {
                .background = QColor::fromRgba(brand),
                .foreground = Qt::white,
                .overlay = Qt::white,
                .hoverOpacity = 0.08,
                .focusOpacity = 0.10,
                .pressOpacity = 0.10,
                .radius = 12,
                .minHeight = 52,
                .label = {fonts::plusJakartaSans, 16, 600, 0, 0, Qt::white},
                .disabledBackground = disabledBackground,
                .disabledForeground = disabledForeground,
            },
        // Material 3's text button: label-large text, primary-coloured overlay.
        .textButton =
            {
                .background = Qt::transparent,
                .foreground = QColor::fromRgba(brand),
                .overlay = QColor::fromRgba(brand),
                .hoverOpacity = 0.08,
                .focusOpacity = 0.10,
                .pressOpacity = 0.10,
                .radius = 20,
                .minHeight = 40,
                .label =
                    [&] {
                        // Changes a copy: labelLarge in the text theme stays in ink while the
                        // button's label gets the brand colour.
                        TextStyle label = text.labelLarge;
                        label.color = QColor::fromRgba(brand);
                        return label;
                    }(),
                .disabledBackground = Qt::transparent,
                .disabledForeground = disabledForeground,
            },
    };
}

} // namespace ostrevin
