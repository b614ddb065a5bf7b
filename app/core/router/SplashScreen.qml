import QtQuick
import Ostrevin

// Shown while the stored sign-in is being restored: a centred spinner, nothing else.
Item {
    Spinner {
        anchors.centerIn: parent
        Accessible.role: Accessible.ProgressBar
        Accessible.name: "Betöltés"
    }
}
