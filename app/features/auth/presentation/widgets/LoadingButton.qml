import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ostrevin

// The screens' primary action: a filled button across the width it is given. While
// `loading`, it shows a small white spinner instead of its label and has no action:
// it is disabled, so Qt draws it in the disabled style and ignores clicks and keys.
// A disabled item cannot hold the keyboard focus, so a focused button loses the focus
// when it starts loading (as a button without an action does in Material).
Button {
    id: control

    property string label
    property bool loading: false

    signal activated()

    readonly property var buttonStyle: Theme.filledButton

    Layout.fillWidth: true
    enabled: !loading
    text: label
    Accessible.name: label
    Accessible.description: loading ? "Betöltés" : ""

    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    topPadding: 0
    bottomPadding: 0
    leftPadding: 24
    rightPadding: 24
    implicitHeight: buttonStyle.minHeight

    onClicked: {
        if (!loading)
            activated()
    }
    // Enter and Return press the button too, as Space does.
    Keys.onReturnPressed: control.keyActivate()
    Keys.onEnterPressed: control.keyActivate()

    function keyActivate() {
        if (enabled && !loading)
            activated()
    }

    contentItem: Content {
        label: control.label
        loading: control.loading
        labelStyle: control.buttonStyle.label
        labelColor: control.enabled ? control.buttonStyle.foreground : control.buttonStyle.disabledForeground
        spinnerColor: control.buttonStyle.foreground
    }

    // The label or the spinner. A type of its own so that its parts can name each other:
    // an id under the contentItem binding would make Qt create it at once instead of
    // deferring it, as Controls does with its delegates.
    component Content: Item {
        id: content
        property string label
        property bool loading
        property var labelStyle
        property color labelColor
        property color spinnerColor

        implicitWidth: caption.implicitWidth
        implicitHeight: Math.max(caption.implicitHeight, busy.height)

        ThemedText {
            id: caption
            anchors.fill: parent
            visible: !content.loading
            text: content.label
            textStyle: content.labelStyle
            color: content.labelColor
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }

        Spinner {
            id: busy
            anchors.centerIn: parent
            width: 22
            height: 22
            color: content.spinnerColor
            strokeWidth: 2.4
            visible: content.loading
            running: content.loading
        }
    }

    background: Rectangle {
        implicitHeight: control.buttonStyle.minHeight
        radius: control.buttonStyle.radius
        color: control.enabled ? control.buttonStyle.background : control.buttonStyle.disabledBackground

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: control.buttonStyle.overlay
            opacity: !control.enabled ? 0
                : control.down ? control.buttonStyle.pressOpacity
                : control.visualFocus ? control.buttonStyle.focusOpacity
                : control.hovered ? control.buttonStyle.hoverOpacity
                : 0
        }
    }
}
