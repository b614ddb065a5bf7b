import QtQuick
import Ostrevin

// The product logo: a brand-coloured square holding a white lightning bolt, then the
// product name. Only as wide as its content.
Row {
    spacing: 12
    Accessible.role: Accessible.StaticText
    Accessible.name: "Ostrevin"

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: 36
        height: 36
        radius: 10
        color: Theme.primary

        MaterialIcon {
            anchors.centerIn: parent
            name: "bolt"
            objectName: "brandBolt"
            rounded: true
            filled: true
            size: 22
            color: Theme.onPrimary
        }
    }

    ThemedText {
        anchors.verticalCenter: parent.verticalCenter
        textStyle: Theme.textTheme.titleLarge
        text: "Ostrevin"
        Accessible.ignored: true
    }
}
