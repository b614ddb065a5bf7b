import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Shapes

// The floor: what the least Qt Quick Controls window with a text field, a button and
// a spinner costs, in the program's style, size and background.
//   "first-frame", "idle": the spinner is Material's BusyIndicator (running only for
//   the first frame, so the idle window is static);
//   "spinner": a Material-like arc drawn with a Shape and moved by a 16 ms Timer:
//   about 62 changes a second (Qt's software renderer draws two frames for each
//   change of a Shape's path; the table counts the floor at 60 frames then);
//   "busy": the stock BusyIndicator running, paced only by the render loop.
Window {
    id: window
    property string mode: "first-frame"

    width: 480
    height: 760
    visible: true
    color: "#F7F8FC"
    title: "Floor"

    Column {
        anchors.centerIn: parent
        width: 320
        spacing: 16

        TextField {
            width: parent.width
            placeholderText: "Email"
            focus: true
        }
        Button {
            width: parent.width
            text: "Sign in"
            highlighted: true
        }
        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: window.mode !== "spinner"
            running: window.mode === "first-frame" || window.mode === "busy"
        }
        Shape {
            id: spinner
            anchors.horizontalCenter: parent.horizontalCenter
            width: 36
            height: 36
            visible: window.mode === "spinner"
            antialiasing: true
            property real startedAt: Date.now()
            property real playTime: 0
            // The arc turns steadily while its length grows and shrinks every 1333 ms.
            readonly property real phase: (playTime % 1333) / 1333
            readonly property real sweep: 20 + 250 * (phase < 0.5 ? phase * 2 : 2 - phase * 2)
            readonly property real head: playTime / 5400 * 1520 + (phase < 0.5 ? sweep : 270)

            ShapePath {
                strokeColor: window.Material.accent
                strokeWidth: 4
                fillColor: "transparent"
                capStyle: ShapePath.SquareCap
                PathAngleArc {
                    centerX: 18
                    centerY: 18
                    radiusX: 16
                    radiusY: 16
                    startAngle: spinner.head - spinner.sweep - 90
                    sweepAngle: spinner.sweep
                }
            }

            Timer {
                interval: 16
                repeat: true
                running: spinner.visible
                onTriggered: spinner.playTime = Date.now() - spinner.startedAt
            }

        }
    }
}
