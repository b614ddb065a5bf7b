"""Through AT-SPI, a hidden-text field gives out only its mask: for a password typed
with real key presses into each password field of sign-in and registration, the
field's text, each character read by offset, and every text-changed event carry none
of the typed characters, while the lengths match the password's (Qt 6.4 raises no
text-changed event for a TextInput at all, only caret moves; the check stands for a
Qt that does). Once the visibility
toggle shows the password, the field is an ordinary one and reads the text. The
password itself is never printed: only lengths and yes/no answers."""

import sys

import pyatspi
from gi.repository import Atspi, GLib

from a11y_common import App, check, finish, key, poll, type_text

PASSWORD = "Qz7#xK9w"
SECRET_CHARACTERS = set(PASSWORD)

SCREENS = [
    # location, the hidden fields in tab order
    ("/login", ["Jelszó"]),
    ("/register", ["Jelszó", "Jelszó megerősítése"]),
]

events = []


def on_text_changed(event):
    events.append((event.source, event.type, event.any_data if isinstance(event.any_data, str) else "",
                   event.detail1, event.detail2))


listener = Atspi.EventListener.new(on_text_changed)
listener.register("object:text-changed")
listener.register("object:text-caret-moved")


def pump():
    """Delivers the AT-SPI events that have arrived (they come through GLib's loop)."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def leaks(text):
    return any(c in SECRET_CHARACTERS for c in text)


def focused_name(app):
    pump()
    return app.focused_name()


def tab_to(app, name):
    for _ in range(12):
        if focused_name(app) == name:
            return True
        key("Tab")
        poll("the focus to move", lambda: focused_name(app) is not None, timeout=5)
    return focused_name(app) == name


binary = sys.argv[1]
for location, fields in SCREENS:
    app = App(binary, location)
    try:
        poll(location + " built", lambda: app.named(fields[-1], pyatspi.ROLE_PASSWORD_TEXT))
        for name in fields:
            where = "%s %r" % (location, name)
            check(tab_to(app, name), "%s: Tab reaches the field" % where)
            field = app.focused()
            if field is None:
                continue
            text = field.queryText()
            pump()
            del events[:]
            type_text(PASSWORD)
            typed = poll(where + " typed", lambda: text.characterCount == len(PASSWORD), timeout=20)
            check(typed is True, "%s: the field holds as many characters as were typed" % where)
            pump()
            own = [e for e in events if e[0] == field]
            changes = [e for e in own if e[1].startswith("object:text-changed")]
            inserted = [e for e in changes if e[1].endswith(":insert")]
            carets = [e for e in own if e[1] == "object:text-caret-moved"]

            whole = text.getText(0, -1)
            check(len(whole) == len(PASSWORD), "%s: getText gives %d characters (typed %d)" % (where, len(whole), len(PASSWORD)))
            check(not leaks(whole), "%s: getText gives none of the typed characters" % where)
            per_character = [text.getTextAtOffset(i, pyatspi.TEXT_BOUNDARY_CHAR)[0] for i in range(len(PASSWORD))]
            check(all(len(c) == 1 for c in per_character), "%s: each offset gives one character" % where)
            check(not any(leaks(c) for c in per_character), "%s: no offset gives a typed character" % where)
            check(not leaks(text.getTextBeforeOffset(len(PASSWORD), pyatspi.TEXT_BOUNDARY_WORD_START)[0])
                  and not leaks(text.getTextAtOffset(0, pyatspi.TEXT_BOUNDARY_LINE_START)[0]),
                  "%s: word and line reads give none of the typed characters" % where)
            check(field.name == name and field.getRole() == pyatspi.ROLE_PASSWORD_TEXT,
                  "%s: still named after its label, a password text" % where)

            print("%s: %d caret moves, %d text-changed events (%d insertions, %d characters inserted)" % (
                where, len(carets), len(changes), len(inserted), sum(len(e[2]) for e in inserted)), flush=True)
            # The caret moves show that the field's events reach this listener.
            check(len(carets) > 0, "%s: the field's events reach the listener" % where)
            check(not any(leaks(e[2]) for e in events if e[1].startswith("object:text-changed")),
                  "%s: no text-changed event carries a typed character" % where)
            check(all(len(e[2]) == e[4] for e in changes), "%s: each text-changed event's text has its stated length" % where)

            # The toggle beside the field shows the password: an ordinary field.
            key("Tab")
            check(poll(where + " toggle", lambda: focused_name(app) == name + " megjelenítése") is True,
                  "%s: Tab reaches the field's toggle" % where)
            key("space")
            shown = poll(where + " shown", lambda: text.getText(0, -1) == PASSWORD, timeout=20)
            check(shown is True, "%s: shown by the toggle, getText gives the typed text" % where)
            check(field.getRole() != pyatspi.ROLE_PASSWORD_TEXT, "%s: shown, it is no longer a password text" % where)
            key("space")
            hidden = poll(where + " hidden", lambda: not leaks(text.getText(0, -1)), timeout=20)
            check(hidden is True, "%s: hidden again, getText gives the mask again" % where)
            key("Tab")
    finally:
        app.close()
listener.deregister("object:text-changed")
finish()
