import QtQuick
import Ostrevin

// The root of the application: the router's current page and the window's notice bar,
// in the light theme whatever the system appearance.
Item {
    id: root
    required property AppRuntime runtime
    anchors.fill: parent

    PelmarkAppState { id: app }

    RouterView {
        anchors.fill: parent
        focus: true
        router: app.router
    }

    NoticeBar {
        host: app.notices
    }
}
