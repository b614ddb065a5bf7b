import QtQuick
import Ostrevin
import QtQuick.Controls
import QtQuick.Layouts

// The router's standard page for a location that matches no route.
Page {
    id: page
    property string errorText
    property AppRouter router: StackView.view ? StackView.view.router : null

    header: ToolBar {
        Label {
            anchors.centerIn: parent
            text: "Page Not Found"
            font.bold: true
        }
    }

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 16
        Label {
            text: page.errorText
            wrapMode: Text.Wrap
            Layout.maximumWidth: page.width - 48
        }
        Button {
            text: "Home"
            Accessible.name: text
            Layout.alignment: Qt.AlignHCenter
            onClicked: page.router.go("/")
        }
    }
}
