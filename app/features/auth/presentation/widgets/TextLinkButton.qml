import QtQuick
import QtQuick.Controls
import Ostrevin

// A text-style button in the brand colour ("Elfelejtett jelszó?", "Regisztrálj").
// Enter and Return press it as Space does.
Button {
    id: control

    readonly property var buttonStyle: Theme.textButton

    flat: true
    Accessible.name: text
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    topPadding: 0
    bottomPadding: 0
    leftPadding: 12
    rightPadding: 12
    implicitHeight: buttonStyle.minHeight

    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: ThemedText {
        text: control.text
        textStyle: control.buttonStyle.label
        color: control.enabled ? control.buttonStyle.foreground : control.buttonStyle.disabledForeground
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        implicitHeight: control.buttonStyle.minHeight
        radius: control.buttonStyle.radius
        color: control.buttonStyle.overlay
        opacity: !control.enabled ? 0
            : control.down ? control.buttonStyle.pressOpacity
            : control.visualFocus ? control.buttonStyle.focusOpacity
            : control.hovered ? control.buttonStyle.hoverOpacity
            : 0
    }
}
