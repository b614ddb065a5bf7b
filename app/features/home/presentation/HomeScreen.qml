import QtQuick
import Ostrevin
import QtQuick.Controls
import QtQuick.Layouts

// "/": the greeting of the signed-in user and sign-out.
Page {
    id: screen
    background: Rectangle { color: Theme.pageBackground }

    HomeScreenState { id: state }

    header: ToolBar {
        background: Rectangle { color: Theme.pageBackground }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            Label {
                text: "Ostrevin"
                font: Theme.titleLarge
                color: Theme.onSurface
                Layout.fillWidth: true
            }
            ToolButton {
                id: logoutButton
                objectName: "logoutButton"
                focus: true
                text: "logout"
                font.family: Theme.iconFamilyOutlined
                font.pixelSize: 24
                ToolTip.visible: hovered || visualFocus
                ToolTip.text: "Kijelentkezés"
                Accessible.name: "Kijelentkezés"
                onClicked: state.logout()
            }
        }
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 560)
        spacing: 16

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            width: 64
            height: 64
            radius: 32
            color: Theme.primary
            Label {
                anchors.centerIn: parent
                text: "check"
                font.family: Theme.iconFamilyRounded
                font.pixelSize: 40
                color: "white"
            }
            Accessible.ignored: true
        }
        Label {
            objectName: "greeting"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: state.greeting
            font: Theme.headlineSmall
            color: Theme.onSurface
            Accessible.role: Accessible.Heading
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Sikeres bejelentkezés. Ide kerül a CRM dashboard\n(ügyfelek, üzletek, feladatok) a következő sub-projectben."
            color: Theme.mutedText
            font: Theme.bodyMedium
        }
    }
}
