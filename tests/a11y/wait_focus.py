"""Waits, as a screen reader sees it (AT-SPI), until a program that a script started has
the keyboard focus where the script means to type next: keys sent before that are lost
or reach another field. End-to-end scripts call it before each key press whose effect
they check, instead of a guessed wait.

Usage: wait_focus.py PID FOCUSED [--beside NAME] [--timeout SECONDS]
  FOCUSED  the accessible name of the focused object (the innermost one), as a regular
           expression that must match the whole name, e.g. "Email" or "Szia, .*"
  --beside the name of another object that must be shown at the same time: it tells
           apart screens whose fields share a name
Exits 0 once it is so; 1, saying what has the focus instead, after the time-out (60 s).
A focus that comes back after a request (a failed sign-in gives it back to the password
field) also shows that the answer has arrived and been dealt with."""

import argparse
import re
import sys

import pyatspi
from gi.repository import Atspi

from a11y_common import App, poll


class Running(App):
    """A program already running (not started here), found by its process id."""

    class _Process:
        def __init__(self, pid):
            self.pid = pid

    def __init__(self, pid, name):
        self.process = Running._Process(pid)
        self.cached = False
        self.accessible = poll("the program (pid %d) on the AT-SPI bus" % pid, lambda: self._find(name))
        if self.accessible is not None:
            self.accessible.set_cache_mask(Atspi.Cache.NONE)

    def focused_node(self):
        """The innermost object that reports the focus (its focus scopes come before it)."""
        found = None
        for node in self.nodes():
            if node.getState().contains(pyatspi.STATE_FOCUSED):
                found = node
        return found


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("pid", type=int)
    parser.add_argument("focused")
    parser.add_argument("--beside")
    parser.add_argument("--timeout", type=float, default=60.0)
    parser.add_argument("--name", default="Ostrevin", help="the program's name on the bus")
    args = parser.parse_args()

    app = Running(args.pid, args.name)
    if app.accessible is None:
        print("FAIL: the program (pid %d) is not on the AT-SPI bus" % args.pid, flush=True)
        return 1
    wanted = re.compile(args.focused)

    def there():
        node = app.focused_node()
        if node is None or not wanted.fullmatch(node.name or ""):
            return False
        return args.beside is None or app.named(args.beside) is not None

    if poll("the focus on %r" % args.focused, there, timeout=args.timeout):
        return 0
    node = app.focused_node()
    print("FAIL: the focus is not on %r%s; it is on %s" % (
        args.focused, " beside %r" % args.beside if args.beside else "",
        "%r (%s)" % (node.name, node.getRoleName()) if node is not None else "nothing"), flush=True)
    return 1


if __name__ == "__main__":
    sys.exit(main())
