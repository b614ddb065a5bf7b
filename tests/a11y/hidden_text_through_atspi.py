"""Through AT-SPI, a hidden-text field gives out only its mask. For a password typed
with real key presses into each password field of sign-in and registration, the
field's text, each character read by offset, and every text-changed event carry none
of the typed characters, while the lengths match the password's; the same holds for
the events of the field cleared from code and set from code. Each stage first waits
for the events it expects of the field, so a listener that heard nothing fails: a
deletion and an insertion of the right lengths for the field cleared and set from
code; for typing, one caret move per character, because Qt 6.4 raises no
text-changed event for typed text (the check of their text stands for a Qt that
does). Once the visibility toggle shows the password, the field is an ordinary one
and reads the text. The password itself is never printed: only lengths and yes/no
answers."""

import sys

import pyatspi
from gi.repository import Atspi

from a11y_common import App, check, finish, key, poll, pump, tab_to, type_text

PASSWORD = "Qz7#xK9w"
# Set from code after the typed one was cleared: other characters, so that what an
# event carries tells the two apart.
SET_FROM_CODE = "Hv3$mR8j"
SECRET_CHARACTERS = set(PASSWORD) | set(SET_FROM_CODE)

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


def leaks(text):
    return any(c in SECRET_CHARACTERS for c in text)


def events_of(field, kind):
    """The field's events whose type ends with kind (":insert", ":delete", "caret-moved")."""
    pump()
    return [e for e in events if e[0] == field and e[1].endswith(kind)]


def inserted_or_deleted(kind, length):
    """What a text change from code must bring: the field's events of kind adding up to
    length characters."""
    return lambda field: sum(e[4] for e in events_of(field, ":" + kind)) >= length, "%s of %d" % (kind, length)


def caret_moves(count):
    """What typing must bring: a caret move per character."""
    return lambda field: len(events_of(field, "caret-moved")) >= count, "%d caret moves" % count


def stage(field, where, what, expected, action):
    """Runs action with the listener's record emptied, waits for the field's expected
    events, and checks that no text-changed event carries a secret character."""
    arrived_enough, expectation = expected
    pump()
    del events[:]
    action()
    arrived = poll("%s: %s events" % (where, what), lambda: arrived_enough(field), timeout=20)
    changes = events_of(field, "")
    changes = [e for e in changes if e[1].startswith("object:text-changed")]
    print("%s, %s: %d text-changed events (%s)" % (where, what, len(changes),
                                                 ", ".join("%s of %d" % (e[1].rsplit(":", 1)[-1], e[4]) for e in changes)),
          flush=True)
    check(arrived is True, "%s, %s: the field's events arrive (%s)" % (where, what, expectation))
    text_events = [e for e in events if e[1].startswith("object:text-changed")]
    check_each(text_events, lambda e: not leaks(e[2]),
               "%s, %s: no text-changed event carries a secret character" % (where, what))
    check_each(changes, lambda e: len(e[2]) == e[4], "%s, %s: each event's text has its stated length" % (where, what))


def check_each(examined, holds, message):
    """A check over events; with none to examine it checked nothing, and says so."""
    if examined:
        check(all(holds(e) for e in examined), message)
    else:
        print("n/a (0 events)  " + message, flush=True)


def reads_masked(field, text, where, length):
    whole = text.getText(0, -1)
    check(len(whole) == length, "%s: getText gives %d characters (expected %d)" % (where, len(whole), length))
    check(not leaks(whole), "%s: getText gives no secret character" % where)
    per_character = [text.getTextAtOffset(i, pyatspi.TEXT_BOUNDARY_CHAR)[0] for i in range(length)]
    check(all(len(c) == 1 for c in per_character), "%s: each offset gives one character" % where)
    check(not any(leaks(c) for c in per_character), "%s: no offset gives a secret character" % where)
    check(not leaks(text.getTextBeforeOffset(length, pyatspi.TEXT_BOUNDARY_WORD_START)[0])
          and not leaks(text.getTextAtOffset(0, pyatspi.TEXT_BOUNDARY_LINE_START)[0]),
          "%s: word and line reads give no secret character" % where)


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

            stage(field, where, "typed", caret_moves(len(PASSWORD)), lambda: type_text(PASSWORD))
            check(poll(where + " typed", lambda: text.characterCount == len(PASSWORD), timeout=20) is True,
                  "%s: the field holds as many characters as were typed" % where)
            reads_masked(field, text, where + ", typed", len(PASSWORD))
            check(field.name == name and field.getRole() == pyatspi.ROLE_PASSWORD_TEXT,
                  "%s: still named after its label, a password text" % where)

            stage(field, where, "cleared from code", inserted_or_deleted("delete", len(PASSWORD)),
                  lambda: check(app.set_text(name, ""), "%s: cleared from code" % where))
            stage(field, where, "set from code", inserted_or_deleted("insert", len(SET_FROM_CODE)),
                  lambda: check(app.set_text(name, SET_FROM_CODE), "%s: set from code" % where))
            reads_masked(field, text, where + ", set from code", len(SET_FROM_CODE))

            # The toggle beside the field shows the password: an ordinary field.
            key("Tab")
            check(poll(where + " toggle", lambda: pump() or app.focused_name() == name + " megjelenítése") is True,
                  "%s: Tab reaches the field's toggle" % where)
            key("space")
            shown = poll(where + " shown", lambda: text.getText(0, -1) == SET_FROM_CODE, timeout=20)
            check(shown is True, "%s: shown by the toggle, getText gives the text" % where)
            check(field.getRole() != pyatspi.ROLE_PASSWORD_TEXT, "%s: shown, it is no longer a password text" % where)
            key("space")
            hidden = poll(where + " hidden", lambda: not leaks(text.getText(0, -1)), timeout=20)
            check(hidden is True, "%s: hidden again, getText gives the mask again" % where)
            key("Tab")
    finally:
        app.close()
listener.deregister("object:text-changed")
listener.deregister("object:text-caret-moved")
finish()
