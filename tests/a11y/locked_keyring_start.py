"""The real program started on a locked keyring whose unlock prompt is open. From the
program's first moment on the bus, a screen reader finds the brand mark and, after a few
seconds, the line saying that the program waits for the keychain; once the prompt is
answered, the sign-in form's named controls, with the device identifier kept. Read
through libatspi's cache, as a screen reader reads: what it learns of a page that
arrives after it first read the window comes only from the program's change events."""

import subprocess
import sys

import pyatspi

from a11y_common import App, check, finish, poll

WAITING = "Várakozás a kulcstartóra."
FORM = ["Email", "Jelszó", "Bejelentkezés"]


def stored(key):
    found = subprocess.run(["secret-tool", "lookup", "server", "Ostrevin", "user", key],
                           capture_output=True, text=True)
    return found.stdout.strip()


def lock_keyring():
    subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.secrets",
                    "/org/freedesktop/secrets", "org.freedesktop.Secret.Service.Lock",
                    "array:objpath:/org/freedesktop/secrets/collection/login"], check=True,
                   stdout=subprocess.DEVNULL)


def prompt_window():
    found = subprocess.run(["xdotool", "search", "--name", "Unlock"], capture_output=True, text=True)
    return found.stdout.split()


def answer_prompt():
    windows = poll("the unlock prompt", prompt_window)
    if not windows:
        return False
    subprocess.run(["xdotool", "windowfocus", "--sync", windows[0]], check=True)
    subprocess.run(["xdotool", "type", "--delay", "20", "ostrevin-test"], check=True)
    subprocess.run(["xdotool", "key", "Return"], check=True)
    return poll("the prompt to close", lambda: not prompt_window()) is not None


def shown_names(app):
    return [n.name for n in app.nodes() if n.getRole() not in (pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW)]


binary = sys.argv[1]

# A first start on the unlocked keyring makes the device identifier.
app = App(binary, ready=False, name="Ostrevin")
try:
    check(poll("the sign-in form", lambda: all(n in [c.name for c in app.controls()] for n in FORM)) is not None,
          "unlocked: the sign-in form is reached")
finally:
    app.close()
device_id = stored("device_id")
check(len(device_id) == 32, "the device identifier is stored")

lock_keyring()
app = App(binary, ready=False, name="Ostrevin", cached=True)
try:
    check(poll("the brand mark", lambda: "Ostrevin" in shown_names(app)) is not None,
          "locked: the brand mark is shown while the prompt waits")
    check(poll("the waiting line", lambda: any(n.startswith(WAITING) for n in shown_names(app))) is not None,
          "locked: the line about the keychain is shown")
    check(poll("the unlock prompt", prompt_window) is not None, "the unlock prompt is open")
    check(answer_prompt(), "the unlock prompt is answered")
    reached = poll("the sign-in form", lambda: all(n in [c.name for c in app.controls()] for n in FORM))
    check(reached is not None, "after the prompt: the sign-in form's controls are reached: %s"
          % [c.name for c in app.controls()])
    check(not any(n.startswith(WAITING) for n in shown_names(app)), "after the prompt: the waiting line is gone")
finally:
    app.close()
check(stored("device_id") == device_id, "the device identifier is kept")
finish()
