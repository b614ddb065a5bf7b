"""A second start while the first program is stopped (SIGSTOP: it owns its bus name but
answers nothing) says so in a window of its own, in seconds rather than after D-Bus's
25 s: a heading and a sentence a screen reader reads, a "Bezárás" button with the
keyboard focus; Escape, and in another start Enter, closes it and the process exits
non-zero. Resumed while a further start's window is open, the first answers that start's
request after all: its window comes to the front, and the further start's window closes
by itself and the process exits 0. Resumed, the first program still answers: a start
then exits 0."""

import os
import signal
import subprocess
import sys
import time

from a11y_common import App, check, finish, key, poll

HEADING = "Az Ostrevin már fut, de nem válaszol"
SENTENCE = ("A már megnyitott Ostrevin ablaka nem hozható elő, mert a program nem felel. Várj egy kicsit, és "
            "indítsd el újra. Ha akkor sem jelenik meg, zárd be a futó Ostrevint (ha kell, a rendszerfigyelőben), "
            "majd indítsd el újra.")


def focused_window_pid():
    """The process whose window has the keyboard focus, or None."""
    focus = subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True).stdout.strip()
    owner = subprocess.run(["xdotool", "getwindowpid", focus], capture_output=True, text=True).stdout.strip()
    return int(owner) if owner.isdigit() else None


binary = sys.argv[1]
first = App(binary, ready=False, name="Ostrevin")
try:
    check(poll("the first window's sign-in form", lambda: "Bejelentkezés" in [c.name for c in first.controls()],
               timeout=180) is not None, "the first program shows its sign-in form")
    os.kill(first.process.pid, signal.SIGSTOP)

    for closing_key in ("Escape", "Return"):
        started = time.monotonic()
        second = App(binary, ready=False, name="Ostrevin")
        try:
            button = poll("the window saying that the first does not answer",
                          lambda: second.named("Bezárás") is not None and second.focused_name() == "Bezárás",
                          timeout=120)
            seconds = time.monotonic() - started
            check(button is not None, "the second start shows its own window after %.1f s" % seconds)
            # Without a wait of its own it would sit in D-Bus's 25 s time-out first.
            check(seconds < 25, "it came before D-Bus's own 25 s time-out could have ended")
            check(second.named(HEADING) is not None, "its heading reaches AT-SPI with the accents")
            check(second.named(SENTENCE) is not None, "its sentence reaches AT-SPI whole")
            key(closing_key)
            try:
                status = second.process.wait(60)
            except subprocess.TimeoutExpired:
                status = None
            check(status not in (None, 0), "%s closes it and the process exits non-zero (%s)" % (closing_key, status))
        finally:
            second.close()

    # A first that answers late: resumed while the window saying it does not answer is
    # open, it raises its own window and that window goes without a key pressed.
    late = App(binary, ready=False, name="Ostrevin")
    try:
        check(poll("the window saying that the first does not answer",
                   lambda: late.named("Bezárás") is not None and late.focused_name() == "Bezárás",
                   timeout=120) is not None, "a further start shows its window while the first is stopped")
        check(poll("the focus on that window", lambda: focused_window_pid() == late.process.pid, timeout=30)
              is not None, "that window has the focus")
        os.kill(first.process.pid, signal.SIGCONT)
        try:
            status = late.process.wait(60)
        except subprocess.TimeoutExpired:
            status = None
        check(status == 0, "resumed, the first answers: the further start's window closes by itself and the "
                           "process exits 0 (%s)" % status)
        check(poll("the focus on the first window", lambda: focused_window_pid() == first.process.pid,
                   timeout=30) is not None, "the first window is raised and has the focus")
    finally:
        late.close()

    os.kill(first.process.pid, signal.SIGCONT)
    third = subprocess.run([binary], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    check(third.returncode == 0, "resumed, the first program answers a new start, which exits 0")
    check(first.process.poll() is None, "the first program still runs")
    check(poll("the first window's controls", lambda: "Bejelentkezés" in [c.name for c in first.controls()])
          is not None, "the first window still reads through AT-SPI")
finally:
    try:
        os.kill(first.process.pid, signal.SIGCONT)
    except ProcessLookupError:
        pass
    first.close()
finish()
