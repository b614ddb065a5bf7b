"""A notice shows every line of the backend's list of problems and a screen reader gets
all of it: sign-ins refused with one, three and six problems give notices whose
accessible name holds every line and which grow taller with each. The pointer moves on
each notice once it shows, which keeps it up however slowly the tree is read."""

import subprocess
import sys

import pyatspi

from a11y_common import App, check, finish, key, poll, type_text

app = App(sys.argv[1], "--detail-lines", "1,3,6", "/login")


def notice(text):
    for node in app.nodes():
        if node.getRole() == pyatspi.ROLE_NOTIFICATION and node.name == text:
            return node
    return None


try:
    check(poll("the e-mail field focused", lambda: app.focused_name() == "Email") is True, "the e-mail field has the focus")
    frame = app.accessible.getChildAtIndex(0)
    box = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2), str(box.y + box.height - 30)], check=True)
    type_text("anna@pelda.hu")
    key("Tab")
    check(poll("the password field focused", lambda: app.focused_name() == "Jelszó") is True, "Tab reaches the password field")
    type_text("rossz-jelszo")

    previous = 0
    for lines in (1, 3, 6):
        expected = "\n".join("A(z) %d. mező hibás." % i for i in range(1, lines + 1))
        check(poll("the password field focused", lambda: app.focused_name() == "Jelszó") is True,
              "the focus is back in the password field")
        key("Return")
        check(poll("the notice of %d line(s) shown" % lines, lambda: app.notice_state() == "shown free") is not None,
              "the notice of %d line(s) shows" % lines)
        check(app.hold_notice(), "the pointer moved on the notice holds it")
        node = poll("the notice of %d line(s)" % lines, lambda: notice(expected))
        check(node is not None, "the notice of %d line(s) reaches AT-SPI with every line in its name" % lines)
        if node is None:
            continue
        height = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).height
        print("%d line(s): %d px" % (lines, height), flush=True)
        check(height > previous, "the notice of %d line(s) is taller than the one before (%d > %d)" % (lines, height, previous))
        previous = height
finally:
    app.close()
finish()
