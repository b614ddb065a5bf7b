import QtQuick
import Ostrevin
import QtQuick.Controls

// Shows the router's page stack. Pages beneath the top stay alive (a push keeps the
// page below with its texts and field states); a go replaces the whole stack.
StackView {
    id: view
    property AppRouter router

    // Instant changes: a page switch draws one frame, not an animation.
    pushEnter: null
    pushExit: null
    popEnter: null
    popExit: null
    replaceEnter: null
    replaceExit: null

    focus: true

    function sync(replaced) {
        if (!router)
            return
        const top = router.depth() - 1
        if (replaced)
            view.clear(StackView.Immediate)
        view.push(router.pageUrl(top), router.pageProperties(top), StackView.Immediate)
        // The new page takes the keyboard focus; its first field holds it within.
        if (view.currentItem)
            view.currentItem.forceActiveFocus()
        FrameRequest.drawSoon(view)
    }

    Connections {
        target: view.router
        function onStackChanged(replaced) { view.sync(replaced) }
    }
    onRouterChanged: sync(true)
    Component.onCompleted: sync(true)
}
