"""On Wayland too: with Caps Lock on and the focus in a password field the warning
shows; pressing Caps Lock again takes it away. A real compositor (weston, in an X
window on the test's Xvfb) runs the application through Qt's Wayland plug-in; the key
is pressed on the X server, and weston hands the lock state to its clients as their
keyboard's modifiers. Each test has an X server of its own, so the lock state is the
test's alone."""

import os
import re
import subprocess
import sys

from a11y_common import App, caps_lock_warning_only_in_password_field, check, finish, key, poll

WARNING = "A Caps Lock be van kapcsolva."

work = os.environ["OSTREVIN_A11Y_WORK"]
weston_log = os.path.join(work, "weston.log")
runtime = os.environ["XDG_RUNTIME_DIR"]
socket = "ostrevin-wayland-0"

for tool in ("weston", "xdotool"):
    if subprocess.run(["sh", "-c", "command -v " + tool], stdout=subprocess.DEVNULL).returncode != 0:
        print("SKIP: %s is missing (scripts/install-deps.sh)" % tool)
        sys.exit(77)

with open(weston_log, "w") as log:
    weston = subprocess.Popen(
        ["weston", "--backend=x11-backend.so", "--shell=kiosk-shell.so", "--socket=" + socket,
         "--width=800", "--height=700", "--use-pixman", "--idle-time=0"],
        stdout=log, stderr=subprocess.STDOUT)


def weston_window():
    with open(weston_log, encoding="utf-8", errors="replace") as f:
        found = re.search(r"x11 output .*, window id (\d+)", f.read())
    return found.group(1) if found else None


app = None
try:
    window = poll("weston's window", weston_window, timeout=60)
    check(window is not None and os.path.exists(os.path.join(runtime, socket)), "weston runs in an X window")
    if window is None:
        raise RuntimeError("weston did not start")
    # X keys go to weston's window: the pointer over it, and the X focus on it.
    subprocess.run(["xdotool", "mousemove", "400", "350"], check=True)
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)

    # On before the program starts: the compositor hands the state over with the
    # keyboard focus.
    key("Caps_Lock")
    os.environ.update(QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY=socket)
    app = App(sys.argv[1], "/login")

    def warning_shown():
        return app.named(WARNING) is not None

    check(poll("the e-mail field focused", lambda: app.focused_name() == "Email") is True, "the e-mail field has the focus")
    key("Tab")
    check(poll("the password field focused", lambda: app.focused_name() == "Jelszó") is True,
          "a key pressed on the X server reaches the application through weston")
    check(poll("the warning", warning_shown) is True, "Caps Lock on since before the start shows the warning")
    caps_lock_warning_only_in_password_field(app, warning_shown)

    key("Caps_Lock")
    check(poll("the warning gone", lambda: not warning_shown()) is True,
          "pressing Caps Lock takes the warning away, with no other key after it")
    key("Caps_Lock")
    check(poll("the warning again", warning_shown) is True, "pressing it again shows the warning again")
    key("Caps_Lock")
    check(poll("the warning gone", lambda: not warning_shown()) is True, "and the next press takes it away")
finally:
    if app is not None:
        app.close()
    weston.terminate()
    try:
        weston.wait(20)
    except subprocess.TimeoutExpired:
        weston.kill()
finish()
