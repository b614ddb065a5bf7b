"""Undo and redo never bring back what was typed into a hidden field. With real key
presses in each password field of sign-in and registration: a password typed while
hidden, selected and deleted, stays gone after Ctrl+Z, and after Ctrl+Shift+Z or Ctrl+Y
following two Ctrl+Z; and again after the visibility toggle shows the field and Ctrl+Z
is pressed there; and after a password typed while hidden is shown and only then
cleared. The e-mail field, never hidden, still gets its text back from Ctrl+Z.

A key press that changes nothing leaves nothing to wait for, so after the undo keys a
marker character is typed: keys reach the field in order, and once the marker is in,
the field holds exactly it, or the undo keys brought something back. The password is
never printed: only lengths and yes/no answers."""

import sys

import pyatspi

from a11y_common import App, check, finish, key, poll, pump, tab_to, type_text

PASSWORD = "Qz7#xK9w"
ADDRESS = "anna@pelda.hu"
# After typing and clearing: undo, and redo after two undos (which would restore the
# typing first undone); each from a fresh typing.
UNDO_ROUNDS = [("ctrl+z",), ("ctrl+z", "ctrl+z", "ctrl+shift+z"), ("ctrl+z", "ctrl+z", "ctrl+y")]

SCREENS = [
    # location, the visible fields, the hidden fields; in tab order
    ("/login", ["Email"], ["Jelszó"]),
    ("/register", [], ["Jelszó", "Jelszó megerősítése"]),
]


def type_and_clear(text, where):
    type_text(PASSWORD)
    check(poll(where + " typed", lambda: text.characterCount == len(PASSWORD), timeout=20) is True,
          "%s: holds as many characters as were typed" % where)
    key("ctrl+a", "BackSpace")
    check(poll(where + " cleared", lambda: text.characterCount == 0, timeout=20) is True, "%s: cleared" % where)


def keys_then_marker(text, keys):
    """Presses keys, then types the marker after End (an undo selects what it brings
    back, which the marker would replace); the field's length once the marker is in."""
    key(*keys, "End")
    type_text("x")
    return poll("the marker typed", lambda: text.characterCount, timeout=20)


def visible_field_undoes(app, location, name):
    where = "%s %r" % (location, name)
    check(tab_to(app, name), "%s: Tab reaches the field" % where)
    text = app.focused().queryText()
    type_text(ADDRESS)
    check(poll(where + " typed", lambda: text.getText(0, -1) == ADDRESS, timeout=20) is True,
          "%s: holds the typed address" % where)
    key("ctrl+a", "BackSpace")
    check(poll(where + " cleared", lambda: text.characterCount == 0, timeout=20) is True, "%s: cleared" % where)
    key("ctrl+z")
    check(poll(where + " undone", lambda: text.getText(0, -1) == ADDRESS, timeout=20) is True,
          "%s: Ctrl+Z gives the cleared address back" % where)


def hidden_field_forgets(app, location, name):
    where = "%s %r" % (location, name)
    check(tab_to(app, name), "%s: Tab reaches the field" % where)
    field = app.focused()
    text = field.queryText()
    check(field.getRole() == pyatspi.ROLE_PASSWORD_TEXT, "%s: starts hidden" % where)
    for keys in UNDO_ROUNDS:
        type_and_clear(text, where)
        length = keys_then_marker(text, keys)
        check(length == 1, "%s: hidden, %s bring nothing back (%s characters with the marker)" % (
            where, " ".join(keys), length))
        key("ctrl+a", "BackSpace")
        check(poll(where + " emptied", lambda: text.characterCount == 0, timeout=20) is True,
              "%s: emptied again" % where)

    # Typed and cleared while hidden, then shown by the toggle beside it; the focus
    # goes back into the field, where Ctrl+Z is pressed.
    type_and_clear(text, where)
    toggle(app, field, name, show=True)
    length = keys_then_marker(text, ("ctrl+z",))
    check(length == 1 and text.getText(0, -1) == "x",
          "%s: shown, Ctrl+Z brings nothing back (%s characters with the marker)" % (where, length))

    # Typed while hidden, shown, and only then cleared: the clearing, done while shown,
    # must not be undone either; each round from a fresh typing.
    for keys in UNDO_ROUNDS:
        key("ctrl+a", "BackSpace")
        check(poll(where + " emptied", lambda: text.characterCount == 0, timeout=20) is True,
              "%s: emptied again" % where)
        toggle(app, field, name, show=False)
        type_text(PASSWORD)
        check(poll(where + " typed", lambda: text.characterCount == len(PASSWORD), timeout=20) is True,
              "%s: holds as many characters as were typed while hidden" % where)
        toggle(app, field, name, show=True)
        key("ctrl+a", "BackSpace")
        check(poll(where + " cleared", lambda: text.characterCount == 0, timeout=20) is True,
              "%s: cleared while shown" % where)
        length = keys_then_marker(text, keys)
        check(length == 1, "%s: typed hidden, cleared shown, %s bring nothing back (%s characters with the marker)"
              % (where, " ".join(keys), length))


def toggle(app, field, name, show):
    """Presses the field's visibility toggle from the field (Tab, Space) and goes back
    into the field (Shift+Tab)."""
    where = "%r" % name
    label = name + (" megjelenítése" if show else " elrejtése")
    key("Tab")
    check(poll(where + " toggle", lambda: pump() or app.focused_name() == label) is True,
          "%s: Tab reaches the toggle %r" % (where, label))
    key("space")
    check(poll(where + " toggled", lambda: (field.getRole() == pyatspi.ROLE_PASSWORD_TEXT) != show, timeout=20) is True,
          "%s: the toggle %s the field" % (where, "shows" if show else "hides"))
    key("shift+Tab")
    check(poll(where + " focus back", lambda: pump() or app.focused_name() == name) is True,
          "%s: Shift+Tab goes back into the field" % where)


binary = sys.argv[1]
for location, visible, hidden in SCREENS:
    app = App(binary, location)
    try:
        poll(location + " built", lambda: app.named(hidden[-1], pyatspi.ROLE_PASSWORD_TEXT))
        for name in visible:
            visible_field_undoes(app, location, name)
        for name in hidden:
            hidden_field_forgets(app, location, name)
    finally:
        app.close()
finish()
