import QtQuick
import Ostrevin
import QtQuick.Controls
import QtQuick.Layouts

// Shown when start-up could not read or create the device identifier.
Rectangle {
    id: page
    required property AppRuntime runtime
    anchors.fill: parent
    color: Theme.pageBackground

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 16

        ThemedText {
            Layout.fillWidth: true
            text: "Nem sikerült elindítani az alkalmazást"
            textStyle: Theme.textTheme.headlineSmall
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        ThemedText {
            Layout.fillWidth: true
            text: "A biztonságos tároló (kulcstartó) nem érhető el. Ellenőrizd, hogy fut-e és fel van-e oldva, majd próbáld újra."
            textStyle: Theme.textTheme.bodyLarge
            color: Theme.mutedText
            wrapMode: Text.Wrap
            Accessible.name: text
        }
        LoadingButton {
            objectName: "retryButton"
            label: "Újra"
            focus: true
            onActivated: page.runtime.retry()
        }
    }
}
