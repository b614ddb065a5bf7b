import QtQuick

// Hands a sentence to the screen reader. Qt 6.4's AT-SPI bridge does not forward
// alerts, but it does forward an item's appearance ("showing"), and Orca reads a
// notification that appears. Each announce hides and shows the item again, so the same
// sentence twice is read twice. Nothing is drawn.
Item {
    id: root
    property string text

    width: 1
    height: 1
    visible: false
    Accessible.role: Accessible.Notification
    Accessible.name: text

    function announce(message) {
        visible = false
        text = message
        Qt.callLater(reveal)
    }

    function silence() {
        visible = false
    }

    function reveal() {
        visible = text.length > 0
    }
}
