/*
 * Turns a text style into a QFont; fontWithWeight() starts from font() and replaces the weight
 * alone, so family, size and letter spacing stay the same.
 */
#include "app/core/theme/text_style.h"

#include "app/core/theme/font_families.h"

namespace ostrevin {

QFont TextStyle::font() const
{
    QFont result;
    result.setFamilies(fonts::candidates(family));
    result.setPixelSize(size);
    result.setWeight(QFont::Weight(weight));
    result.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return result;
}

QFont TextStyle::fontWithWeight(int weight) const
{
    QFont result = font();
    result.setWeight(QFont::Weight(weight));
    return result;
}

} // namespace ostrevin
