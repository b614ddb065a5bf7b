"""What the accessibility checks share: starting the application in its X window,
finding it on the AT-SPI bus, reading its controls as a screen reader does, and polling
(never a fixed sleep as the only wait: the machine may be loaded)."""

import os
import select
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi, GLib

# Roles a user operates; their names must be there and tell them apart.
CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT, pyatspi.ROLE_PASSWORD_TEXT,
    pyatspi.ROLE_LINK, pyatspi.ROLE_SCROLL_BAR,
}

failures = []


def check(condition, message):
    print(("ok    " if condition else "FAIL  ") + message, flush=True)
    if not condition:
        failures.append(message)


def finish():
    if failures:
        print("%d check(s) failed" % len(failures))
        sys.exit(1)
    print("all checks passed")
    sys.exit(0)


def poll(what, probe, timeout=60.0, interval=0.1):
    """Calls probe until it gives something true; that value, or None after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = probe()
        except Exception:  # the tree changes under us while a screen is rebuilt
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            print("timed out waiting for " + what, flush=True)
            return None
        time.sleep(interval)


class App:
    """The application (a11y_app) on one screen, in its own X window."""

    def __init__(self, binary, *args, ready=True, name=None, cached=False):
        """ready: wait for the program's "ready" line (a11y_app) before looking for it;
        the real host prints none, and is looked for from its first moment. name: its
        name on the bus (the binary's by default). cached: read through libatspi's
        cache, as a screen reader does, which learns of new children only from the
        program's change events."""
        self.process = subprocess.Popen([binary, *args], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        if ready:
            line = self.process.stdout.readline() if select.select([self.process.stdout], [], [], 120)[0] else ""
            if line.strip() != "ready":
                self.close()
                raise RuntimeError("the application did not start: %r" % line)
        name = name or os.path.basename(binary)
        self.accessible = poll("the application on the AT-SPI bus", lambda: self._find(name),
                               interval=0.1 if ready else 0.02)
        if self.accessible is None:
            print("on the bus instead: %s" % self._listed(), flush=True)
            self.close()
            raise RuntimeError("the application never appeared on the AT-SPI bus")
        self.cached = cached
        if cached:
            # A screen reader listens for these, and the program sends them only while
            # someone listens; libatspi keeps its cache current from them.
            pyatspi.Registry.registerEventListener(
                lambda event: None, "object:state-changed", "object:property-change", "object:children-changed")
        else:
            # Read every property from the application itself, never from libatspi's
            # cache, which keeps what it read before a screen was rebuilt.
            self.accessible.set_cache_mask(Atspi.Cache.NONE)

    def _find(self, name):
        desktop = pyatspi.Registry.getDesktop(0)
        # libatspi keeps the desktop's children from the registry's change events; one
        # missed (a program that started under load) would hide the new one for good.
        desktop.clear_cache()
        for i in range(desktop.childCount):
            # A program that has just quit may still be listed, and asking it anything
            # fails: that must not hide the others.
            try:
                # The process first: asking a stopped program its name would wait for it.
                child = desktop.getChildAtIndex(i)
                if child is not None and child.get_process_id() == self.process.pid and child.name == name:
                    return child
            except Exception:
                continue
        return None

    def _listed(self):
        desktop = pyatspi.Registry.getDesktop(0)
        desktop.clear_cache()
        found = []
        for i in range(desktop.childCount):
            try:
                child = desktop.getChildAtIndex(i)
                found.append("%s (pid %s)" % (child.name, child.get_process_id()))
            except Exception as error:
                found.append("unreadable: %s" % error)
        return found

    def set_text(self, label, text):
        """Sets the text of the field captioned label from code (a11y_app only); True
        once the program has done it."""
        self.process.stdin.write("set %s\t%s\n" % (label, text))
        self.process.stdin.flush()
        ready = select.select([self.process.stdout], [], [], 60)[0]
        return bool(ready) and self.process.stdout.readline().strip() == "set"

    def notice_state(self):
        """The notice's state as the program holds it (a11y_app only): "shown held",
        "shown free" or "gone"."""
        self.process.stdin.write("notice\n")
        self.process.stdin.flush()
        ready = select.select([self.process.stdout], [], [], 60)[0]
        line = self.process.stdout.readline().strip() if ready else ""
        return line[len("notice "):] if line.startswith("notice ") else None

    def hold_notice(self, timeout=30):
        """Moves the pointer, which must be over the notice's place, a few pixels to
        and fro until the program says the notice is held (a move made before the
        notice is drawn does not count); whether it did."""
        step = [3]

        def moved_and_held():
            step[0] = -step[0]
            subprocess.run(["xdotool", "mousemove_relative", "--", str(step[0]), "0"], check=True)
            return self.notice_state() == "shown held"
        return poll("the notice held", moved_and_held, timeout=timeout, interval=0.3) is True

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                self.process.kill()

    def nodes(self):
        """Every showing object of the window, depth first."""
        found = []
        if not self.cached:
            self.accessible.clear_cache()

        def visit(node, depth):
            if node is None or depth > 60:
                return
            states = node.getState()
            if node.getRole() != pyatspi.ROLE_APPLICATION and not states.contains(pyatspi.STATE_SHOWING):
                return
            found.append(node)
            for i in range(node.childCount):
                visit(node.getChildAtIndex(i), depth + 1)

        visit(self.accessible, 0)
        return found

    def controls(self):
        return [n for n in self.nodes() if n.getRole() in CONTROL_ROLES]

    def focused(self):
        """The control with the keyboard focus (the focus scopes around it report the
        focused state too)."""
        found = None
        for node in self.controls():
            if node.getState().contains(pyatspi.STATE_FOCUSED):
                found = node
        return found

    def focused_name(self):
        node = self.focused()
        return node.name if node is not None else None

    def named(self, name, role=None):
        for node in self.nodes():
            if node.name == name and (role is None or node.getRole() == role):
                return node
        return None


def pump():
    """Delivers the AT-SPI events that have arrived (they come through GLib's loop)."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def tab_to(app, name):
    """Presses Tab until the control named name has the focus; whether it has."""
    def focused():
        pump()
        return app.focused_name()
    for _ in range(12):
        if focused() == name:
            return True
        key("Tab")
        poll("the focus to move", lambda: focused() is not None, timeout=5)
    return focused() == name


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "60", *keys], check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)


def caps_lock_warning_only_in_password_field(app, warning_shown):
    """Called with Caps Lock on and its warning shown in the password field, so the
    program has seen the lock: Shift+Tab to the e-mail field, the lock still on, takes
    the warning away, and Tab back brings it again."""
    key("shift+Tab")
    check(poll("the e-mail field focused again", lambda: app.focused_name() == "Email") is True, "Shift+Tab goes back")
    check(poll("the warning gone", lambda: not warning_shown()) is True, "no warning in a visible-text field")
    key("Tab")
    check(poll("the password field again", lambda: app.focused_name() == "Jelszó") is True, "Tab returns")
    check(poll("the warning back", warning_shown) is True, "the warning shows again in the password field")
