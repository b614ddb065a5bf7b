import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ostrevin

// The frame of every signed-out screen: brand mark, heading, sub-heading and the
// screen's own content (the default property, laid out as a column), in one column at
// most 420 wide, centred in the window and scrolling when the window is too short.
// A focus scope, so that the field a screen marks with `focus: true` gets the keyboard
// focus when the screen is shown.
FocusScope {
    id: root

    property string title
    property string subtitle
    default property alias content: slot.data
    property real contentSpacing: 16

    readonly property real maxColumnWidth: 420
    readonly property real sideMargin: 24
    readonly property real verticalMargin: 32

    // The screen's state. The shell moves the keyboard focus as its submits go: away
    // from the fields while a request runs, back to the control that had it when the
    // request fails, to the first invalid field when validation fails.
    property ScreenState formState
    // Where the focus goes after a failed request when the control that had it is not
    // there to take it back (for example a submit started by a click elsewhere).
    property Item failureFocusItem
    property Item focusBeforeRequest: null

    // Takes the keyboard focus away from the fields when a request starts: the screen
    // itself keeps it, so no field holds it (giving the screen the focus again would
    // hand it straight back to the field that had it last).
    function releaseFocus() {
        const focused = Window.activeFocusItem
        let item = focused
        while (item && item !== root) {
            item.focus = false
            item = item.parent
        }
        focusBeforeRequest = item === root ? focused : null
    }

    function restoreFocus() {
        const item = focusBeforeRequest
        focusBeforeRequest = null
        if (item && item.visible && item.enabled)
            item.forceActiveFocus(Qt.OtherFocusReason)
        else if (failureFocusItem)
            failureFocusItem.forceActiveFocus(Qt.OtherFocusReason)
    }

    // After a request that left the screen in place (a resend), the control that had
    // the focus takes it back, unless something else took it meanwhile.
    function restoreLostFocus() {
        const focused = Window.activeFocusItem
        if (focusBeforeRequest && (!focused || focused === root))
            restoreFocus()
        focusBeforeRequest = null
    }

    // The first field, top to bottom, that shows a message takes the focus; a screen
    // reader then reads its name and message. A field that holds the focus already is
    // not re-entered, so its message is announced on its own.
    function focusFirstError() {
        for (let i = 0; i < slot.children.length; ++i) {
            const child = slot.children[i]
            if (!child.visible || child.hasError !== true)
                continue
            if (child.activeFocus)
                announcer.announce(child.errorText)
            else
                child.forceActiveFocus(Qt.OtherFocusReason)
            return
        }
    }

    Connections {
        target: root.formState
        ignoreUnknownSignals: true
        function onFocusReleased() { root.releaseFocus() }
        function onValidationFailed() { root.focusFirstError() }
        function onRequestFailed() { root.restoreFocus() }
        function onBusyChanged() {
            // Qt 6.4 declares Qt.callLater a property, so qmllint cannot see that it is a method.
            if (!root.formState.busy)
                Qt.callLater(root.restoreLostFocus) // qmllint disable type
        }
    }

    Material.theme: Material.Light
    Material.accent: Theme.primary
    Material.primary: Theme.primary
    Material.background: Theme.pageBackground
    Material.foreground: Theme.textColor

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBackground
    }

    Flickable {
        id: flick
        objectName: "scroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 2 * root.verticalMargin)
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {
            Accessible.name: "Görgetősáv"
        }

        ColumnLayout {
            id: column
            width: Math.min(root.maxColumnWidth, flick.width - 2 * root.sideMargin)
            x: (flick.width - width) / 2
            y: Math.max(root.verticalMargin, (flick.height - implicitHeight) / 2)
            spacing: 0

            BrandMark {
                objectName: "brandMark"
                Layout.alignment: Qt.AlignLeft
            }

            ThemedText {
                Layout.fillWidth: true
                Layout.topMargin: 32
                textStyle: Theme.textTheme.displaySmall
                text: root.title
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            ThemedText {
                Layout.fillWidth: true
                Layout.topMargin: 8
                textStyle: Theme.textTheme.bodyLarge
                color: Theme.mutedText
                text: root.subtitle
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            // The screen's content, one item under the other across the column. The kit's
            // fields and buttons fill the width by themselves; other items place themselves
            // with Layout.fillWidth / Layout.alignment.
            ColumnLayout {
                id: slot
                Layout.fillWidth: true
                Layout.topMargin: 32
                spacing: root.contentSpacing
            }
        }
    }

    Announcer {
        id: announcer
    }

    // Keeps the control that takes the keyboard focus in view when the page scrolls.
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            root.reveal(root.Window.activeFocusItem)
        }
    }

    function reveal(item) {
        if (!item || !flick.interactive)
            return
        let ancestor = item
        while (ancestor && ancestor !== column)
            ancestor = ancestor.parent
        if (!ancestor)
            return
        const area = item.mapToItem(flick.contentItem, 0, 0, item.width, item.height)
        const margin = 16
        if (area.y - margin < flick.contentY)
            flick.contentY = Math.max(0, area.y - margin)
        else if (area.y + area.height + margin > flick.contentY + flick.height)
            flick.contentY = Math.min(flick.contentHeight - flick.height, area.y + area.height + margin - flick.height)
    }
}
