"""A notice never stays for a pointer that did not move, a pointer moved onto it holds
it, and it can be dismissed from the keyboard and by its close button without moving
the focus; all with real input (xdotool), read through AT-SPI.

1. The pointer rests where the notice will appear; a refused sign-in is submitted with
   Enter; the notice appears under the resting pointer and goes by itself (waited for
   with a deadline ten times its display time).
2. The pointer then moves onto the next notice: the program reports it held; it is still
   shown well past its display time (three times it, as the pointer stays), and Escape
   then removes it at once (it was held, so nothing else could), the focused control
   the same before and after.
3. The close button, named for screen readers and not in the tab chain, removes the
   next one when clicked."""

import subprocess
import sys
import time

import pyatspi

from a11y_common import App, check, finish, key, poll, type_text

TEXT = "Hibás email vagy jelszó."
DISPLAY_S = 4.0  # a short notice's time

app = App(sys.argv[1], "/login")


def notice():
    for node in app.nodes():
        if node.getRole() == pyatspi.ROLE_NOTIFICATION and node.name == TEXT:
            return node
    return None


def focused():
    node = app.focused()
    return (node.name, node.getRole()) if node is not None else None


def submit():
    """Enter in the password field; the notice once it reaches AT-SPI, and when."""
    check(poll("the password field focused", lambda: app.focused_name() == "Jelszó") is True,
          "the focus is in the password field")
    key("Return")
    node = poll("the notice", notice)
    check(node is not None, "the refused sign-in's notice reaches AT-SPI")
    return node, time.monotonic()


def mouse(*args):
    subprocess.run(["xdotool", *args], check=True)


try:
    check(poll("the e-mail field focused", lambda: app.focused_name() == "Email") is True, "the e-mail field has the focus")
    box = app.accessible.getChildAtIndex(0).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    # Where the notice will appear (the bar's bottom edge is 12 above the window's).
    rest_x, rest_y = box.x + box.width // 3, box.y + box.height - 30
    mouse("mousemove", str(rest_x), str(rest_y))
    type_text("anna@pelda.hu")
    key("Tab")
    type_text("rossz-jelszo")

    # 1. Under the resting pointer: it goes by itself.
    node, shown_at = submit()
    if node is not None:
        extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        check(extents.y <= rest_y < extents.y + extents.height and extents.x <= rest_x < extents.x + extents.width,
              "the notice appeared under the resting pointer")
        gone = poll("the notice to go by itself", lambda: notice() is None, timeout=10 * DISPLAY_S)
        check(gone is True, "under a resting pointer the notice goes by itself (after %.1f s)"
              % (time.monotonic() - shown_at))
        check(app.notice_state() == "gone", "the program says the notice is gone")

    # 2. A pointer moved onto it holds it; Escape removes it, the focus stays.
    node, shown_at = submit()
    if node is not None:
        check(app.hold_notice(), "a pointer moved onto the notice holds it")
        # Still there well past its time while the pointer stays; this is a comparison
        # with a clock, three times its display time, not a guess at a delay.
        deadline = shown_at + 3 * DISPLAY_S
        while time.monotonic() < deadline and notice() is not None:
            time.sleep(0.2)
        check(notice() is not None and app.notice_state() == "shown held",
              "held, it is still shown %.1f s after it appeared" % (time.monotonic() - shown_at))
        before = focused()
        key("Escape")
        check(poll("Escape to remove the notice", lambda: notice() is None, timeout=30) is True,
              "Escape removes the held notice")
        check(app.notice_state() == "gone", "the program says the notice is gone")
        after = focused()
        check(before is not None and before == after,
              "the focus stays on the same control (%s before, %s after)" % (before, after))
        mouse("mousemove", str(box.x + 5), str(box.y + 5))

    # 3. The close button, clicked.
    node, shown_at = submit()
    if node is not None:
        close = poll("the close button", lambda: app.named("Értesítés bezárása", pyatspi.ROLE_PUSH_BUTTON))
        check(close is not None, "the notice has a close button named for screen readers")
        # Held (so that it stays), Tab goes round the whole form: never to the button.
        mouse("mousemove", str(rest_x), str(rest_y))
        check(app.hold_notice(), "a pointer moved onto the notice holds it")
        reached = [app.focused_name()]
        for _ in range(10):
            key("Tab")
            poll("the focus to move", lambda: app.focused_name() not in (None, reached[-1]), timeout=10)
            reached.append(app.focused_name())
            if reached[-1] == reached[0]:
                break
        check(reached[-1] == reached[0] and "Értesítés bezárása" not in reached,
              "Tab goes round the form without reaching the close button (%s)" % " > ".join(map(str, reached)))
        if close is not None:
            before = focused()
            at = close.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            mouse("mousemove", str(at.x + at.width // 2), str(at.y + at.height // 2), "click", "1")
            check(poll("the click to remove the notice", lambda: notice() is None, timeout=30) is True,
                  "a click on the close button removes the notice")
            after = focused()
            check(before is not None and before == after,
                  "the focus stays on the same control (%s before, %s after)" % (before, after))
finally:
    app.close()
finish()
