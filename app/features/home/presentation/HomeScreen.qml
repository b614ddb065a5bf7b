import QtQuick
import Ostrevin
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// "/": the greeting of the signed-in user and sign-out.
Page {
    id: screen
    objectName: "homeScreen"
    focus: true
    Material.theme: Material.Light
    Material.accent: Theme.primary
    background: Rectangle { color: Theme.pageBackground }

    // The page itself holds the keyboard focus on arrival: the sign-out button takes
    // Enter and Space, and a key meant for the sign-in form (a second Enter) must not
    // sign the user out. Tab reaches the button.
    Accessible.role: Accessible.Pane
    Accessible.name: homeState.greeting

    HomeScreenState { id: homeState }

    header: ToolBar {
        background: Rectangle { color: Theme.pageBackground }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            ThemedText {
                text: "Ostrevin"
                textStyle: Theme.textTheme.titleLarge
                Layout.fillWidth: true
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            ToolButton {
                id: logoutButton
                objectName: "logoutButton"
                focusPolicy: Qt.StrongFocus
                contentItem: MaterialIcon {
                    name: "logout"
                    color: Theme.textColor
                }
                ThemedToolTip {
                    visible: logoutButton.hovered || logoutButton.visualFocus
                    text: "Kijelentkezés"
                }
                Accessible.name: "Kijelentkezés"
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: homeState.logout()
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
            MaterialIcon {
                anchors.centerIn: parent
                name: "check"
                rounded: true
                size: 44
                color: Theme.onPrimary
            }
            Accessible.ignored: true
        }
        ThemedText {
            objectName: "greeting"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: homeState.greeting
            textStyle: Theme.textTheme.headlineSmall
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        ThemedText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Sikeres bejelentkezés. Ide kerül a CRM dashboard\n(ügyfelek, üzletek, feladatok) a következő sub-projectben."
            color: Theme.mutedText
            Accessible.name: text
        }
    }
}
