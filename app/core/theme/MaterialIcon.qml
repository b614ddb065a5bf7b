import QtQuick
import Ostrevin

// A Material Symbols icon drawn from the icon font by its ligature name ("mail",
// "bolt"). Without the font nothing is drawn rather than the name spelled out. It is
// decoration: the control around it carries the accessible name.
Text {
    property string name
    property bool rounded: false
    // Drawn solid from the filled icon font (where it is installed).
    property bool filled: false
    property int size: 24

    width: size
    height: size
    text: Theme.iconsAvailable ? name : ""
    textFormat: Text.PlainText
    font.family: filled && Theme.iconFamilyFilled.length > 0 ? Theme.iconFamilyFilled
        : rounded ? Theme.iconFamilyRounded : Theme.iconFamilyOutlined
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
