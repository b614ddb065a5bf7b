"""With Orca (Debian's screen reader) running, focusing the password field speaks its
label, a failure notice is spoken when it appears, an invalid submit speaks the field's
message, and the Caps Lock warning is spoken; the typed password appears nowhere in
what Orca read or said, not even a character at a time while it is typed (checked on
the whole log once Orca has ended, so that a late utterance counts too). Orca's debug file lists every utterance ("SPEECH OUTPUT:
'...'") and the text it read; speech itself goes nowhere. The password is never
printed."""

import os
import re
import subprocess
import sys
import time

from a11y_common import App, check, finish, key, poll, type_text

PASSWORD = "Rq8vNz3kT"

work = os.environ["OSTREVIN_A11Y_WORK"]
debug_file = os.path.join(work, "orca-debug.out")
prefs = os.path.join(work, "orca-prefs")
os.makedirs(prefs, exist_ok=True)

# Speech and braille off: no speech server is needed, and Orca still logs every
# utterance it would speak.
orca = subprocess.Popen(
    ["/usr/bin/python3", os.path.join(os.path.dirname(os.path.abspath(__file__)), "orca_line_buffered.py"),
     "--replace", "-u", prefs, "-d", "speech", "-d", "braille", "-d", "main-window", "-d", "splash-window",
     "--debug-file", debug_file],
    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def log():
    try:
        with open(debug_file, encoding="utf-8", errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def utterances(since=0):
    return utterances_between(since, None)


def utterances_between(start, end):
    return [line.split("SPEECH OUTPUT: ", 1)[1] for line in log()[start:end].splitlines() if "SPEECH OUTPUT: " in line]


def said_text(utterance):
    """The words of one utterance, without what Orca logs after the quotes."""
    quoted = re.match(r"'(.*?)'(?:\s|$)", utterance)
    return quoted.group(1) if quoted else utterance.strip()


def echoes_a_character(utterance):
    """A character of the password, read on its own (also as "capital R")."""
    words = said_text(utterance).strip().split()
    if words and words[0].lower() in ("cap", "capital"):
        words = words[1:]
    return len(words) == 1 and len(words[0]) == 1 and words[0] in PASSWORD


def spoken(text, since):
    return poll("Orca to say %r" % text, lambda: any(text in u for u in utterances(since)), timeout=60) is True


app = None
typed = None  # where in the log the password was typed, and where Enter sent it
try:
    # Orca is listening once it has loaded its settings and registered its listeners.
    ready = poll("Orca to start", lambda: "ORCA: Launching version" in log(), timeout=90)
    check(ready is not None, "Orca started")
    mark = len(log())
    app = App(sys.argv[1], "/login")
    check(spoken("Email", mark), "the e-mail field is announced by its label on arrival")

    mark = len(log())
    key("Tab")
    check(spoken("Jelszó", mark), "focusing the password field speaks its label")

    # An invalid submit: the first invalid field takes the focus and its message is read.
    mark = len(log())
    key("Return")
    check(spoken("Add meg az email címed.", mark), "an invalid submit speaks the first invalid field's message")

    type_text("anna@pelda.hu")
    mark = len(log())
    key("Tab")
    # Typed before Orca has followed the focus, a key would be echoed as in the e-mail field.
    check(spoken("Jelszó", mark), "Tab back to the password field speaks its label")
    typed_from = len(log())
    type_text(PASSWORD)
    mark = len(log())
    typed = (typed_from, mark)
    key("Return")
    check(spoken("Hibás email vagy jelszó.", mark), "the failure notice is spoken when it appears")

    # The focus went back to the password field; Orca's "where am I" (keypad Enter)
    # reads the field with its text, which must be the mask.
    mark = len(log())
    key("KP_Enter")
    check(spoken("password text", mark), "where-am-I reads the password field")

    mark = len(log())
    key("Caps_Lock")
    check(spoken("A Caps Lock be van kapcsolva.", mark), "the Caps Lock warning is spoken")
    key("Caps_Lock")
finally:
    if app is not None:
        app.close()
    orca.terminate()
    try:
        orca.wait(20)
    except subprocess.TimeoutExpired:
        orca.kill()
    # Orca has ended: its whole log, utterances after the last awaited one included.
    check(not any("••••" in u for u in utterances()), "the bullets of the password hint are never read out")
    check(PASSWORD not in log(), "the typed password is nowhere in Orca's debug output")
    if typed is not None:
        echoed = [u for u in utterances_between(*typed) if echoes_a_character(u)]
        check(not echoed, "no character of the password is spoken while it is typed (%d such)" % len(echoed))
    if failures := __import__("a11y_common").failures:
        print("--- Orca's utterances ---")
        for u in utterances():
            print(u.replace(PASSWORD, "<password, %d characters>" % len(PASSWORD)))
finish()
