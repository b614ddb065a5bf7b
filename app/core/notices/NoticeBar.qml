import QtQuick
import Ostrevin

// The window's transient notice, at the bottom, in the theme's snackbar colours (the
// scheme's inverse surface pair) and body text. Every text is shown as plain text: it
// may come from the backend. A long one is cut with an ellipsis. Each new notice, the
// same text too, is drawn anew (it fades in again) and screen readers read it: the bar
// is a notification that appears, which Qt's AT-SPI bridge forwards.
Rectangle {
    id: bar
    objectName: "noticeBar"
    property NoticeHost host

    visible: false
    anchors.left: parent.left
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    anchors.margins: 12
    height: label.implicitHeight + 28
    radius: 4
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

    ThemedText {
        id: label
        objectName: "noticeText"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        text: bar.host ? bar.host.text : ""
        textStyle: Theme.textTheme.bodyMedium
        color: Theme.inverseOnSurface
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
        Accessible.ignored: true
    }
}
