"""With Caps Lock on (a real Caps Lock key press on the X server) and the focus in a
password field, the warning line shows; with Caps Lock off, or the focus elsewhere, it
is gone. The lock state comes from the platform, so pressing the key is enough."""

import sys

import pyatspi

from a11y_common import App, caps_lock_warning_only_in_password_field, check, finish, key, poll

WARNING = "A Caps Lock be van kapcsolva."

app = App(sys.argv[1], "/login")


def warning_shown():
    return app.named(WARNING) is not None


try:
    check(poll("the e-mail field focused", lambda: app.focused_name() == "Email") is True, "the e-mail field has the focus")
    key("Caps_Lock")
    key("Tab")
    check(poll("the password field focused", lambda: app.focused_name() == "Jelszó") is True, "Tab reaches the password field")
    check(poll("the warning", warning_shown) is True, "Caps Lock on in the password field shows the warning")
    node = app.named(WARNING)
    if node is not None:
        check(node.getRole() == pyatspi.ROLE_NOTIFICATION, "the warning reaches screen readers as a notification")

    caps_lock_warning_only_in_password_field(app, warning_shown)

    key("Caps_Lock")
    check(poll("the warning gone", lambda: not warning_shown()) is True, "Caps Lock off hides the warning")

    key("Caps_Lock")
    check(poll("the warning again", warning_shown) is True, "Caps Lock on again shows it again")
    key("Tab")
    check(poll("the focus on the toggle", lambda: app.focused_name() == "Jelszó megjelenítése") is True, "Tab leaves the field")
    check(poll("the warning gone", lambda: not warning_shown()) is True, "the warning goes when the field loses the focus")
finally:
    key("Caps_Lock")  # leave the display's lock as found
    app.close()
finish()
