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

    // Takes the keyboard focus away from the fields when a request starts: the screen
    // itself keeps it, so no field holds it (giving the screen the focus again would
    // hand it straight back to the field that had it last).
    function releaseFocus() {
        for (let item = Window.activeFocusItem; item && item !== root; item = item.parent)
            item.focus = false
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
