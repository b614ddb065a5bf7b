import QtQuick
import QtQuick.Controls

// The root of the application: the router's current page, the theme, and the
// window's notice bar.
Item {
    id: root
    required property AppRuntime runtime
    anchors.fill: parent

    SplashScreen { anchors.fill: parent }
}
