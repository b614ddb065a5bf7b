import QtQuick
import Ostrevin

// Text in one of the theme's text styles (Theme.textTheme.bodyLarge, ...): its
// font, colour and line height. The colour and the weight can be set over the style's.
Text {
    property var textStyle: Theme.textTheme.bodyMedium
    // 0: the style's own weight.
    property int weight: 0

    font: weight > 0 ? textStyle.fontWithWeight(weight) : textStyle.font
    color: textStyle.color
    textFormat: Text.PlainText
    lineHeightMode: textStyle.lineHeight > 0 ? Text.FixedHeight : Text.ProportionalHeight
    lineHeight: textStyle.lineHeight > 0 ? textStyle.lineHeight : 1
}
