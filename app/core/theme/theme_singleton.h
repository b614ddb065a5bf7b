#pragma once

#include "app/core/theme/app_theme.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace ostrevin {

// AppTheme::light() as QML sees it: `Theme.primary`, `Theme.textTheme.displaySmall`,
// `Theme.field.focused.color`, `Theme.filledButton.radius`. Every value is constant.
class ThemeSingleton : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON

    Q_PROPERTY(QColor primary READ primary CONSTANT)
    // Icons drawn on a primary-coloured surface (the brand mark, the home screen's tick).
    Q_PROPERTY(QColor onPrimary READ onPrimary CONSTANT)
    Q_PROPERTY(QColor onSurface READ onSurface CONSTANT)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant CONSTANT)
    Q_PROPERTY(QColor error READ error CONSTANT)
    Q_PROPERTY(QColor pageBackground READ pageBackground CONSTANT)
    // The snackbar and tooltip pair.
    Q_PROPERTY(QColor inverseSurface READ inverseSurface CONSTANT)
    Q_PROPERTY(QColor inverseOnSurface READ inverseOnSurface CONSTANT)
    // The sign-in family's fixed colours: text and muted text.
    Q_PROPERTY(QColor textColor READ textColor CONSTANT)
    Q_PROPERTY(QColor mutedText READ mutedText CONSTANT)

    // The text styles (font, colour, line height) by role: `ThemedText { textStyle:
    // Theme.textTheme.bodyLarge }`, or `font: Theme.textTheme.bodyMedium.font` on a control.
    Q_PROPERTY(ostrevin::TextTheme textTheme READ textTheme CONSTANT)

    Q_PROPERTY(ostrevin::InputDecorationTheme field READ field CONSTANT)
    Q_PROPERTY(ostrevin::ButtonStyle filledButton READ filledButton CONSTANT)
    Q_PROPERTY(ostrevin::ButtonStyle textButton READ textButton CONSTANT)

    // Material Symbols, drawn by ligature name. Without the font files the names would
    // be drawn as words, so icons are left out then.
    Q_PROPERTY(QString iconFamilyOutlined READ iconFamilyOutlined CONSTANT)
    Q_PROPERTY(QString iconFamilyRounded READ iconFamilyRounded CONSTANT)
    // The filled Material Icons (the shipped cut, else the system's whole font), for
    // glyphs drawn solid (the brand mark's bolt); empty when neither is installed, and
    // the rounded outline is drawn instead.
    Q_PROPERTY(QString iconFamilyFilled READ iconFamilyFilled CONSTANT)
    Q_PROPERTY(bool iconsAvailable READ iconsAvailable CONSTANT)

public:
    explicit ThemeSingleton(QObject *parent = nullptr);

    QColor primary() const { return color(&tokens::ColorSchemeTokens::primary); }
    QColor onPrimary() const { return color(&tokens::ColorSchemeTokens::onPrimary); }
    QColor onSurface() const { return color(&tokens::ColorSchemeTokens::onSurface); }
    QColor onSurfaceVariant() const { return color(&tokens::ColorSchemeTokens::onSurfaceVariant); }
    QColor error() const { return color(&tokens::ColorSchemeTokens::error); }
    QColor pageBackground() const { return m_theme.pageBackground; }
    QColor inverseSurface() const { return color(&tokens::ColorSchemeTokens::inverseSurface); }
    QColor inverseOnSurface() const { return color(&tokens::ColorSchemeTokens::inverseOnSurface); }
    QColor textColor() const { return m_theme.textTheme.bodyLarge.color; }
    QColor mutedText() const { return m_theme.mutedText; }

    TextTheme textTheme() const { return m_theme.textTheme; }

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
