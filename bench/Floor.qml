import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The floor: what the least Qt Quick Controls window with a text field, a button and
// a spinner costs, in the program's style, size and background.
//   "first-frame", "idle": the spinner is Material's BusyIndicator (running only for
//   the first frame, so the idle window is static but for the caret);
//   "spinner": a Material-like arc painted on a Canvas and paced by a 16 ms Timer,
//   that is at most about 60 frames per second;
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
        Canvas {
            id: spinner
            anchors.horizontalCenter: parent.horizontalCenter
            width: 36
            height: 36
            visible: window.mode === "spinner"
            property real startedAt: Date.now()
            property real playTime: 0

            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                // The arc turns steadily while its length grows and shrinks every 1333 ms.
                const phase = (playTime % 1333) / 1333
                const sweep = 20 + 250 * (phase < 0.5 ? phase * 2 : 2 - phase * 2)
                const head = playTime / 5400 * 1520 + (phase < 0.5 ? sweep : 270)
                const toRadians = Math.PI / 180
                ctx.lineWidth = 4
                ctx.lineCap = "square"
                ctx.strokeStyle = window.Material.accent
                ctx.beginPath()
                ctx.arc(18, 18, 16, (head - sweep - 90) * toRadians, (head - 90) * toRadians)
                ctx.stroke()
            }

            Timer {
                interval: 16
                repeat: true
                running: spinner.visible
                onTriggered: {
                    spinner.playTime = Date.now() - spinner.startedAt
                    spinner.requestPaint()
                }
            }
        }
    }
}
