import QtQuick
import Ostrevin
import QtQuick.Controls

// The window's transient notice, at the bottom in the default snackbar look. Screen
// readers are told of each new text.
Rectangle {
    id: bar
    property NoticeHost host

    visible: host !== null && host.visible
    anchors.left: parent.left
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    anchors.margins: 12
    height: label.implicitHeight + 28
    radius: 4
    color: "#322F35"

    Accessible.role: Accessible.AlertMessage
    Accessible.name: label.text

    Label {
        id: label
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        verticalAlignment: Text.AlignVCenter
        text: bar.host ? bar.host.text : ""
        color: "#F5EFF7"
        wrapMode: Text.Wrap
        font.pixelSize: 14
    }
}
