import QtQuick
import QtQuick.Controls
import Ostrevin

// A tooltip in the theme: the scheme's inverse surface pair and the body medium style,
// as the window's notice. Its text is plain.
ToolTip {
    id: tip
    padding: 8
    leftPadding: 12
    rightPadding: 12

    contentItem: ThemedText {
        objectName: "toolTipText"
        text: tip.text
        textStyle: Theme.textTheme.bodyMedium
        color: Theme.inverseOnSurface
    }

    background: Rectangle {
        objectName: "toolTipBackground"
        radius: 4
        color: Theme.inverseSurface
    }
}
