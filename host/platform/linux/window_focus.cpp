#include "host/platform/window_focus.h"

#include <QGuiApplication>
#include <QWindow>

#ifdef OSTREVIN_HAVE_XCB
#include <QRegularExpression>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace ostrevin {

// X11: Qt asks for the focus with the time of the last event it saw, which a focus change
// since then outdates, and the server then ignores the request. The time of this start
// (from its startup id) is what a window manager judges the request by; without one,
// the current time. Wayland needs nothing more: Qt hands the compositor the activation
// token with its own request.
void focusForActivation(QWindow *window, const QString &startupId)
{
#ifdef OSTREVIN_HAVE_XCB
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_timestamp_t time = XCB_CURRENT_TIME;
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("_TIME(\\d+)$")).match(startupId);
    if (match.hasMatch())
        time = match.captured(1).toUInt();
    xcb_set_input_focus(x11->connection(), XCB_INPUT_FOCUS_PARENT, xcb_window_t(window->winId()), time);
    xcb_flush(x11->connection());
#else
    Q_UNUSED(window)
    Q_UNUSED(startupId)
#endif
}

} // namespace ostrevin
