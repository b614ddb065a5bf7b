import QtQuick
import QtQuick.Controls

// Shown while the stored sign-in is being restored: a centred spinner, nothing else.
Item {
    BusyIndicator {
        anchors.centerIn: parent
        running: parent.visible
        Accessible.name: "Betöltés"
    }
}
