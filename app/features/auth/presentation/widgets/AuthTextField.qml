import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ostrevin

// A captioned single-line input: the label above, then a white outlined box with a
// leading icon and the placeholder hint; for a secret field, a show/hide toggle of its
// own. The screen that owns the field runs the validators and sets errorText, which is
// shown beneath the box. The kit never disables the field.
FocusScope {
    id: root

    property alias text: input.text
    property string label
    property string hint
    property string iconName
    // "text" or "email": what kind of text the input method should offer.
    property string keyboardType: "text"
    // "email", "password", "newPassword", "name". Qt 6.4 has no autofill channel to
    // the operating system; what reaches one is the input method hints below, which
    // input methods (the compositor's text input, IBus) receive as the field's purpose
    // (e-mail, password); "name" has no hint to travel as.
    property var autofillHints: []
    // The input method hints of a visible text; a hidden one always gets the hints of a
    // secret (hidden, sensitive, no prediction).
    property int inputMethodHints: keyboardType === "email" || autofillHints.indexOf("email") >= 0
        ? (Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText)
        : Qt.ImhNone
    // The field holds a secret: its text starts hidden and a toggle is offered.
    property bool obscure: false
    property string errorText
    // What Enter does: "next" moves the focus to the next field, "done" emits submitted().
    property string enterAction: "next"

    // Whether the text is hidden now. Taken from `obscure` once, when the field is made,
    // and from then on changed only by the toggle.
    property bool obscured: false

    readonly property alias input: input
    readonly property bool hasError: errorText.length > 0
    // What a screen reader reads after the field's name: its message, else the hint,
    // unless the hint is only bullets (read out as "bullet bullet ...").
    readonly property string accessibleDescription: hasError ? errorText
        : (/^\u2022*$/.test(hint) ? "" : hint)
    onAccessibleDescriptionChanged: input.Accessible.description = accessibleDescription
    // The Caps Lock warning of a secret field: shown while the field has the focus and
    // the platform says Caps Lock is on.
    readonly property bool capsLockWarning: obscure && input.activeFocus && CapsLock.on

    signal submitted()

    implicitWidth: layout.implicitWidth
    implicitHeight: layout.implicitHeight
    Layout.fillWidth: true

    Component.onCompleted: obscured = obscure

    // Undo and redo never bring back what was typed while the text was hidden.
    HiddenTextUndo {
        input: root.input
    }

    // The next item of the tab chain outside this field, so that "next" skips the
    // field's own toggle.
    function focusNextField() {
        let item = input.nextItemInFocusChain(true)
        while (item && item !== input && root.owns(item))
            item = item.nextItemInFocusChain(true)
        if (item && item !== input)
            item.forceActiveFocus(Qt.TabFocusReason)
    }

    function owns(item) {
        for (let ancestor = item; ancestor; ancestor = ancestor.parent) {
            if (ancestor === root)
                return true
        }
        return false
    }

    ColumnLayout {
        id: layout
        anchors.fill: parent
        spacing: 8

        ThemedText {
            Layout.fillWidth: true
            text: root.label
            textStyle: Theme.textTheme.labelLarge
            weight: Font.DemiBold
            color: Theme.textColor
            elide: Text.ElideRight
            Accessible.ignored: true
        }

        TextField {
            id: input

            readonly property var frame: activeFocus
                ? (root.hasError ? Theme.field.focusedError : Theme.field.focused)
                : (root.hasError ? Theme.field.error : Theme.field.idle)

            Layout.fillWidth: true
            focus: true
            placeholderText: root.hint
            placeholderTextColor: Theme.onSurfaceVariant
            color: Theme.onSurface
            font: Theme.textTheme.bodyLarge.font
            verticalAlignment: TextInput.AlignVCenter
            selectByMouse: true
            Material.accent: root.hasError ? Theme.error : Theme.primary
            echoMode: root.obscured ? TextInput.Password : TextInput.Normal
            passwordCharacter: "\u2022"
            inputMethodHints: root.obscured
                ? (Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase)
                : root.inputMethodHints

            topInset: 0
            bottomInset: 0
            leftInset: 0
            rightInset: 0
            topPadding: Theme.field.padding
            bottomPadding: Theme.field.padding
            leftPadding: root.iconName.length > 0 ? leadingIcon.x + leadingIcon.width + 12 : Theme.field.padding
            rightPadding: toggle.visible ? toggle.width + 4 : Theme.field.padding

            // A key or a click in the field; the caret wakes on each.
            signal userInput()
            Keys.onPressed: event => {
                input.userInput()
                event.accepted = false
            }
            onPressed: input.userInput()

            // The caret blinks at the desktop's rate (Qt takes the cursor flash time from
            // the platform theme; 0 keeps it steady) and, as GTK does after its blink
            // time-out, rests visible and steady once the field has had no input for 10 s,
            // so that a form left alone draws no frames. Any key or click wakes it.
            cursorDelegate: Rectangle {
                id: caret
                objectName: "caret"

                // This field's own: the delegate is made in the file's scope.
                readonly property var field: root.input // qmllint disable unqualified
                // Steady after a while without input, until the next.
                property bool resting: false
                readonly property bool blinking: blink.running

                function wake() {
                    opacity = 1
                    resting = false
                    // A fresh full phase of each.
                    if (blink.running)
                        blink.restart()
                    if (rest.running)
                        rest.restart()
                }

                color: caret.field.Material.accentColor
                width: 2
                visible: caret.field.activeFocus && !caret.field.readOnly
                    && caret.field.selectionStart === caret.field.selectionEnd

                Connections {
                    target: caret.field
                    function onCursorPositionChanged() { caret.wake() }
                    function onTextChanged() { caret.wake() }
                    function onActiveFocusChanged() { caret.wake() }
                    function onUserInput() { caret.wake() }
                }

                Timer {
                    id: blink
                    running: !caret.resting && caret.visible && interval > 0
                    repeat: true
                    interval: Qt.styleHints.cursorFlashTime / 2 // qmllint disable type
                    onTriggered: caret.opacity = caret.opacity > 0 ? 0 : 1
                    onRunningChanged: caret.opacity = 1
                }

                Timer {
                    id: rest
                    running: !caret.resting && caret.visible
                    interval: 10000
                    onTriggered: caret.resting = true
                }
            }

            Accessible.name: root.label
            // The TextField puts its placeholder here itself; the field's own text wins.
            Accessible.description: root.accessibleDescription
            Accessible.onDescriptionChanged: {
                if (Accessible.description !== root.accessibleDescription)
                    Accessible.description = root.accessibleDescription
            }
            // Qt 6.4 answers an empty name for an item whose attached passwordEdit flag is
            // set, and the TextField sets that flag itself for a hidden text: the password
            // field reached screen readers without a name. The flag is cleared again; the
            // field still reports the password-edit state (from its echo mode), so AT-SPI
            // still shows it as a password text.
            Accessible.onPasswordEditChanged: {
                if (Accessible.passwordEdit)
                    Accessible.passwordEdit = false
            }

            onAccepted: {
                if (root.enterAction === "next")
                    root.focusNextField()
                else
                    root.submitted()
            }

            background: Rectangle {
                color: Theme.field.fill
                radius: Theme.field.radius
                border.color: input.frame.color
                border.width: input.frame.width
            }

            MaterialIcon {
                id: leadingIcon
                x: Theme.field.padding
                anchors.verticalCenter: parent.verticalCenter
                visible: root.iconName.length > 0
                name: root.iconName
                size: 22
                color: Theme.onSurfaceVariant
            }

            // Reached with Tab, but a click leaves the keyboard focus (and the cursor)
            // in the input.
            ToolButton {
                id: toggle
                objectName: "visibilityToggle"
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                visible: root.obscure
                focusPolicy: Qt.TabFocus
                // Named after its own field: two secret fields on one screen have two
                // toggles a screen reader tells apart.
                Accessible.name: root.label + (root.obscured ? " megjelenítése" : " elrejtése")
                onClicked: root.obscured = !root.obscured
                Keys.onReturnPressed: toggle.clicked()
                Keys.onEnterPressed: toggle.clicked()
                contentItem: MaterialIcon {
                    name: root.obscured ? "visibility" : "visibility_off"
                    size: 22
                    color: root.hasError ? Theme.error : Theme.onSurfaceVariant
                }
            }
        }

        ThemedText {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.field.padding
            Layout.rightMargin: Theme.field.padding
            visible: root.hasError
            text: root.errorText
            textStyle: Theme.textTheme.bodySmall
            color: Theme.error
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        // A notification that appears: Qt's AT-SPI bridge forwards its appearance and
        // the screen reader reads it once.
        ThemedText {
            objectName: "capsLockWarning"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.field.padding
            Layout.rightMargin: Theme.field.padding
            visible: root.capsLockWarning
            text: "A Caps Lock be van kapcsolva."
            textStyle: Theme.textTheme.bodySmall
            color: Theme.mutedText
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Notification
            Accessible.name: text
        }
    }
}
