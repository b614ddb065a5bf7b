#pragma once

#include "app/core/theme/app_theme.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace ostrevin {

// AppTheme::light() as QML sees it: `Theme.primary`, `font: Theme.displaySmall`,
// `Theme.field.focused.color`, `Theme.filledButton.radius`. Every value is constant.
class ThemeSingleton : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON

    // Every role of the colour scheme by name, e.g. Theme.colors.surfaceContainerHigh.
    Q_PROPERTY(QVariantMap colors READ colors CONSTANT)
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor onPrimary READ onPrimary CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor onSurface READ onSurface CONSTANT)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant CONSTANT)
    Q_PROPERTY(QColor error READ error CONSTANT)
    Q_PROPERTY(QColor outline READ outline CONSTANT)
    Q_PROPERTY(QColor pageBackground READ pageBackground CONSTANT)
    // The snackbar and tooltip pair.
    Q_PROPERTY(QColor inverseSurface READ inverseSurface CONSTANT)
    Q_PROPERTY(QColor inverseOnSurface READ inverseOnSurface CONSTANT)
    // The sign-in family's fixed colours: text and muted text.
    Q_PROPERTY(QColor textColor READ textColor CONSTANT)
    Q_PROPERTY(QColor mutedText READ mutedText CONSTANT)

    // The text styles' fonts, for `font: Theme.bodyMedium`; the whole styles (colour,
    // line height) are in textTheme, e.g. Theme.textTheme.bodyLarge.lineHeight.
    Q_PROPERTY(ostrevin::TextTheme textTheme READ textTheme CONSTANT)
    Q_PROPERTY(QFont displayLarge READ displayLarge CONSTANT)
    Q_PROPERTY(QFont displayMedium READ displayMedium CONSTANT)
    Q_PROPERTY(QFont displaySmall READ displaySmall CONSTANT)
    Q_PROPERTY(QFont headlineLarge READ headlineLarge CONSTANT)
    Q_PROPERTY(QFont headlineMedium READ headlineMedium CONSTANT)
    Q_PROPERTY(QFont headlineSmall READ headlineSmall CONSTANT)
    Q_PROPERTY(QFont titleLarge READ titleLarge CONSTANT)
    Q_PROPERTY(QFont titleMedium READ titleMedium CONSTANT)
    Q_PROPERTY(QFont titleSmall READ titleSmall CONSTANT)
    Q_PROPERTY(QFont bodyLarge READ bodyLarge CONSTANT)
    Q_PROPERTY(QFont bodyMedium READ bodyMedium CONSTANT)
    Q_PROPERTY(QFont bodySmall READ bodySmall CONSTANT)
    Q_PROPERTY(QFont labelLarge READ labelLarge CONSTANT)
    Q_PROPERTY(QFont labelMedium READ labelMedium CONSTANT)
    Q_PROPERTY(QFont labelSmall READ labelSmall CONSTANT)

    Q_PROPERTY(ostrevin::InputDecorationTheme field READ field CONSTANT)
    Q_PROPERTY(ostrevin::ButtonStyle filledButton READ filledButton CONSTANT)
    Q_PROPERTY(ostrevin::ButtonStyle textButton READ textButton CONSTANT)

    // Material Symbols, drawn by ligature name. Without the font files the names would
    // be drawn as words, so icons are left out then.
    Q_PROPERTY(QString iconFamilyOutlined READ iconFamilyOutlined CONSTANT)
    Q_PROPERTY(QString iconFamilyRounded READ iconFamilyRounded CONSTANT)
    // The filled "Material Icons" font, for glyphs drawn solid (the brand mark's bolt);
    // empty when it is not installed, and the rounded outline is drawn instead.
    Q_PROPERTY(QString iconFamilyFilled READ iconFamilyFilled CONSTANT)
    Q_PROPERTY(bool iconsAvailable READ iconsAvailable CONSTANT)

public:
    explicit ThemeSingleton(QObject *parent = nullptr);

    QVariantMap colors() const;
    QColor primary() const { return color(&tokens::ColorSchemeTokens::primary); }
    QColor onPrimary() const { return color(&tokens::ColorSchemeTokens::onPrimary); }
    QColor surface() const { return color(&tokens::ColorSchemeTokens::surface); }
    QColor onSurface() const { return color(&tokens::ColorSchemeTokens::onSurface); }
    QColor onSurfaceVariant() const { return color(&tokens::ColorSchemeTokens::onSurfaceVariant); }
    QColor error() const { return color(&tokens::ColorSchemeTokens::error); }
    QColor outline() const { return color(&tokens::ColorSchemeTokens::outline); }
    QColor pageBackground() const { return m_theme.pageBackground; }
    QColor inverseSurface() const { return color(&tokens::ColorSchemeTokens::inverseSurface); }
    QColor inverseOnSurface() const { return color(&tokens::ColorSchemeTokens::inverseOnSurface); }
    QColor textColor() const { return m_theme.textTheme.bodyLarge.color; }
    QColor mutedText() const { return QColor::fromRgba(0xFF5B6478); }

    TextTheme textTheme() const { return m_theme.textTheme; }
    QFont displayLarge() const { return m_theme.textTheme.displayLarge.font(); }
    QFont displayMedium() const { return m_theme.textTheme.displayMedium.font(); }
    QFont displaySmall() const { return m_theme.textTheme.displaySmall.font(); }
    QFont headlineLarge() const { return m_theme.textTheme.headlineLarge.font(); }
    QFont headlineMedium() const { return m_theme.textTheme.headlineMedium.font(); }
    QFont headlineSmall() const { return m_theme.textTheme.headlineSmall.font(); }
    QFont titleLarge() const { return m_theme.textTheme.titleLarge.font(); }
    QFont titleMedium() const { return m_theme.textTheme.titleMedium.font(); }
    QFont titleSmall() const { return m_theme.textTheme.titleSmall.font(); }
    QFont bodyLarge() const { return m_theme.textTheme.bodyLarge.font(); }
    QFont bodyMedium() const { return m_theme.textTheme.bodyMedium.font(); }
    QFont bodySmall() const { return m_theme.textTheme.bodySmall.font(); }
    QFont labelLarge() const { return m_theme.textTheme.labelLarge.font(); }
    QFont labelMedium() const { return m_theme.textTheme.labelMedium.font(); }
    QFont labelSmall() const { return m_theme.textTheme.labelSmall.font(); }

    InputDecorationTheme field() const { return m_theme.inputDecoration; }
    ButtonStyle filledButton() const { return m_theme.filledButton; }
    ButtonStyle textButton() const { return m_theme.textButton; }

    QString iconFamilyOutlined() const;
    QString iconFamilyRounded() const;
    QString iconFamilyFilled() const;
    bool iconsAvailable() const;

private:
    QColor color(std::uint32_t tokens::ColorSchemeTokens::*role) const
    {
        return QColor::fromRgba(m_theme.colorScheme.*role);
    }

    AppTheme m_theme = AppTheme::light();
};

} // namespace ostrevin
