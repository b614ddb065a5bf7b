import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Ostrevin

// The window's transient notice, at the bottom, in the theme's snackbar colours (the
// scheme's inverse surface pair) and body text. Every text is shown as plain text: it
// may come from the backend. Every line shows (a backend's list of problems, one a
// line); a text taller than two fifths of the window scrolls inside the bar (with the
// wheel, or Page Up / Page Down while it shows). It stays while a pointer that moved
// onto it after it appeared is over it, never for one that was resting where it
// appeared. Its close button, or Escape, removes it at once; neither takes the keyboard
// focus from the form. Each new notice, the same text too, is drawn anew (it fades in
// again, from its first line) and screen readers read all of it: the bar is a
// notification that appears, which Qt's AT-SPI bridge forwards.
Rectangle {
    id: bar
    objectName: "noticeBar"
    property NoticeHost host

    visible: false
    anchors.left: parent.left
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    anchors.margins: 12
    height: scroller.height + 2 * padding
    radius: 4

    readonly property real padding: 14
    // The text's room before it scrolls; never less than three lines.
    readonly property real maxTextHeight: Math.max(3 * label.lineHeightPx, (parent ? parent.height : 0) * 0.4
                                                   - 2 * padding)
    color: Theme.inverseSurface

    Accessible.role: Accessible.Notification
    Accessible.name: label.text

    // Hidden first, then shown on the next turn of the event loop, so that a second
    // notice appears (and is announced) like the first.
    function replay() {
        visible = false
        // Qt 6.4 declares Qt.callLater a property, so qmllint cannot see that it is a method.
        if (host && host.visible)
            Qt.callLater(reveal) // qmllint disable type
    }

    function reveal() {
        if (!host || !host.visible)
            return
        scroller.contentY = 0
        pointer.forget()
        visible = true
        fadeIn.restart()
    }

    Connections {
        target: bar.host
        function onShown() { bar.replay() }
        function onChanged() {
            if (!bar.host.visible)
                bar.visible = false
        }
    }

    NumberAnimation {
        id: fadeIn
        target: bar
        property: "opacity"
        from: 0
        to: 1
        duration: 150
    }

    // Reading a long notice with the pointer on it (scrolling it, say) keeps it.
    readonly property bool held: pointer.arrived && visible
    onHeldChanged: {
        if (host)
            host.setHeld(held)
    }
    PointerArrival {
        id: pointer
        item: bar
    }

    // Escape means nothing else on the screens; while no notice shows it is left alone.
    Shortcut {
        sequence: "Escape"
        enabled: bar.visible
        onActivated: bar.host.hide()
    }

    // A notice taller than its room is read from the keyboard a page at a time; each
    // page gives it its whole time again.
    Shortcut {
        sequence: "PgDown"
        enabled: bar.visible && scroller.interactive
        onActivated: bar.scrollBy(1)
    }
    Shortcut {
        sequence: "PgUp"
        enabled: bar.visible && scroller.interactive
        onActivated: bar.scrollBy(-1)
    }

    function scrollBy(pages) {
        const step = Math.max(label.lineHeightPx, scroller.height - label.lineHeightPx)
        scroller.contentY = Math.max(0, Math.min(scroller.contentHeight - scroller.height,
                                                 scroller.contentY + pages * step))
        host.keep()
    }

    // For the pointer only: the keyboard has Escape, and a button in the tab chain
    // would take the focus from the form when the notice goes.
    ToolButton {
        id: close
        objectName: "noticeClose"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.rightMargin: 4
        anchors.topMargin: bar.padding + (Math.min(label.lineHeightPx, scroller.height) - height) / 2
        width: 36
        height: 36
        padding: 0
        focusPolicy: Qt.NoFocus
        Accessible.name: "Értesítés bezárása"
        Accessible.focusable: false
        Material.foreground: Theme.inverseOnSurface
        Material.theme: Material.Dark // a light ripple on the bar's dark surface
        onClicked: bar.host.hide()
        contentItem: MaterialIcon {
            name: "close"
            size: 20
            color: Theme.inverseOnSurface
        }
    }

    Flickable {
        id: scroller
        objectName: "noticeScroller"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.leftMargin: 16
        anchors.right: close.left
        anchors.rightMargin: 4
        anchors.topMargin: bar.padding
        height: Math.min(label.implicitHeight, bar.maxTextHeight)
        contentWidth: width
        contentHeight: label.implicitHeight
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: interactive
        ScrollBar.vertical: ScrollBar {
            policy: scroller.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            Material.theme: Material.Dark // a light handle on the bar's dark surface
            Accessible.name: "Értesítés görgetősávja"
        }

        ThemedText {
            id: label
            objectName: "noticeText"
            // One line's height, for the bound above.
            readonly property real lineHeightPx: lineHeightMode === Text.FixedHeight ? lineHeight
                                                                                    : fontInfo.pixelSize * 1.5
            width: scroller.width - (scroller.interactive ? 12 : 0)
            text: bar.host ? bar.host.text : ""
            textStyle: Theme.textTheme.bodyMedium
            color: Theme.inverseOnSurface
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
    }
}
