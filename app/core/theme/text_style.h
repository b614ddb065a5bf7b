#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace ostrevin {

// One style of the theme's text theme: family (as the theme names it), size in logical
// pixels, weight (100-900), line height in logical pixels (0: the font's own) and
// letter spacing in logical pixels.
struct TextStyle {
    Q_GADGET
    QML_VALUE_TYPE(textStyle)
    Q_PROPERTY(QFont font READ font CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(qreal lineHeight MEMBER lineHeight CONSTANT)
public:
    QString family;
    int size = 14;
    int weight = 400;
    qreal lineHeight = 0;
    qreal letterSpacing = 0;
    QColor color;

    // The font to draw with, naming the installed family.
    QFont font() const;
    // The same font in another weight (e.g. a semi-bold label).
    Q_INVOKABLE QFont fontWithWeight(int weight) const;
    bool operator==(const TextStyle &) const = default;
};

} // namespace ostrevin
