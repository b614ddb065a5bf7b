import QtQuick
import Ostrevin
import QtQuick.Controls
import QtQuick.Layouts

// The router's standard page for a location that matches no route.
Rectangle {
    id: page
    property string errorText
    property AppRouter router: StackView.view ? (StackView.view as RouterView).router : null
    color: Theme.pageBackground

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 16

        ThemedText {
            Layout.fillWidth: true
            text: "Page Not Found"
            textStyle: Theme.textTheme.headlineSmall
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        ThemedText {
            objectName: "errorText"
            Layout.fillWidth: true
            text: page.errorText
            wrapMode: Text.Wrap
            color: Theme.mutedText
            Accessible.name: text
        }
        LoadingButton {
            objectName: "homeButton"
            label: "Home"
            focus: true
            onActivated: page.router.go("/")
        }
    }
}
