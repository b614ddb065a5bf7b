import QtQuick
import Ostrevin
import QtQuick.Controls
import QtQuick.Layouts

// Shown when start-up could not read or create the device identifier.
Item {
    id: page
    required property AppRuntime runtime
    anchors.fill: parent

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 16

        Label {
            Layout.fillWidth: true
            text: "Nem sikerült elindítani az alkalmazást"
            font.pixelSize: 24
            font.weight: Font.Bold
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
        }
        Label {
            Layout.fillWidth: true
            text: "A biztonságos tároló (kulcstartó) nem érhető el. Ellenőrizd, hogy fut-e és fel van-e oldva, majd próbáld újra."
            wrapMode: Text.Wrap
        }
        Button {
            id: retryButton
            text: "Újra"
            focus: true
            highlighted: true
            Accessible.name: text
            onClicked: page.runtime.retry()
            Keys.onReturnPressed: clicked()
        }
    }
}
