import QtQuick
import Ostrevin

// The window's content while start-up waits for the keychain, before the root exists:
// the brand mark over the splash page's spinner, which stays where the splash page
// shows it. The mark comes a moment later: a keychain that answers at once hands over to
// the splash page before, and the start looks as it always did. A keychain that keeps
// start-up waiting is usually showing an unlock prompt, perhaps behind this window; after
// a while a line says so, once to a screen reader.
Rectangle {
    id: page
    anchors.fill: parent
    color: Theme.pageBackground

    BrandMark {
        id: mark
        visible: false
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: spinner.top
        anchors.bottomMargin: 32
    }

    Spinner {
        id: spinner
        anchors.centerIn: parent
        Accessible.role: Accessible.ProgressBar
        Accessible.name: "Betöltés"
    }

    ThemedText {
        id: waitingLine
        objectName: "keychainWaitText"
        anchors.top: spinner.bottom
        anchors.topMargin: 32
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 48, 420)
        horizontalAlignment: Text.AlignHCenter
        visible: false
        text: "Várakozás a kulcstartóra. Ha megnyílt egy feloldó ablak (talán ez mögött az ablak mögött), oldd fel benne a kulcstartót."
        textStyle: Theme.textTheme.bodyLarge
        color: Theme.mutedText
        wrapMode: Text.Wrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Announcer {
        id: announcer
    }

    Timer {
        interval: 300
        running: true
        onTriggered: mark.visible = true
    }

    Timer {
        interval: 2000
        running: true
        onTriggered: {
            waitingLine.visible = true
            announcer.announce(waitingLine.text)
        }
    }
}
