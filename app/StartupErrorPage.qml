import QtQuick
import Ostrevin
import QtQuick.Layouts

// Shown when start-up could not read or create the device identifier, or could not
// build the application's root page; says why, and what the user can do about it.
Rectangle {
    id: page
    required property AppRuntime runtime
    // Why, in the user's words (startup_failure.h).
    required property string explanation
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
            objectName: "startupFailureText"
            Layout.fillWidth: true
            text: page.explanation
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
