import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts

// Said when Ostrevin already runs but its window does not answer (the process is
// stopped or hung): a start from the desktop's menu has no terminal for the log line.
// Enter, Escape or the button closes it.
Window {
    id: window
    title: "Ostrevin"
    width: 440
    height: column.implicitHeight + 2 * 24
    minimumWidth: 320
    minimumHeight: height
    maximumHeight: height
    color: "#F7F8FC"

    Material.theme: Material.Light

    Shortcut {
        sequences: ["Return", "Enter", "Escape"]
        onActivated: window.close()
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 24
        spacing: 16

        Label {
            Layout.fillWidth: true
            text: "Az Ostrevin már fut, de nem válaszol"
            font.pixelSize: 22
            color: "#191C23"
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Label {
            Layout.fillWidth: true
            text: "A már megnyitott Ostrevin ablaka nem hozható elő, mert a program nem felel. Várj egy kicsit, és indítsd el újra. Ha akkor sem jelenik meg, zárd be a futó Ostrevint (ha kell, a rendszerfigyelőben), majd indítsd el újra."
            font.pixelSize: 16
            color: "#5B6478"
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Button {
            id: closeButton
            objectName: "closeButton"
            Layout.alignment: Qt.AlignRight
            text: "Bezárás"
            focus: true
            leftPadding: 24
            rightPadding: 24
            topInset: 0
            bottomInset: 0
            implicitHeight: 40
            Accessible.name: text
            onClicked: window.close()

            contentItem: Label {
                text: closeButton.text
                color: "#FFFFFF"
                font.pixelSize: 15
                font.weight: Font.DemiBold
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                radius: 20
                color: closeButton.down ? "#3E49B8" : "#4F5BD5"
                // The keyboard focus, drawn as a ring around the button.
                Rectangle {
                    anchors.fill: parent
                    anchors.margins: -4
                    radius: 24
                    color: "transparent"
                    border.width: 2
                    border.color: "#4F5BD5"
                    visible: closeButton.visualFocus
                }
            }
        }
    }
}
