"""One start of the real program, read by a screen reader from the program's first
moment on the AT-SPI bus (through libatspi's cache, as a screen reader reads): the named
controls of the page start-up ends on must be reached. The page: "form" (the sign-in
form), "home" (home from a stored sign-in, stored by a first start) or "error" (the
start-up error page: run without a keyring of the test's own, the one the bus starts on
demand has no login collection and no prompter to make one)."""

import os
import subprocess
import sys
import time

from a11y_common import App, check, finish, poll

PAGES = {
    "form": ["Email", "Jelszó", "Bejelentkezés"],
    "home": ["Kijelentkezés"],
    "error": ["Újra"],
}


def secret_tool(*args, value=None):
    return subprocess.run(["secret-tool", *args], input=value, capture_output=True, text=True).stdout.strip()


binary, page = sys.argv[1], sys.argv[2]
if page == "home":
    # A sign-in as the program stores it: a token that expires in 2100 and its record.
    secret_tool("store", "--label=Ostrevin", "server", "Ostrevin", "user", "access_token", "type", "plaintext",
                value="eyJhbGciOiJIUzI1NiJ9.eyJleHAiOjQxMDI0NDQ4MDB9.c2ln")
    secret_tool("store", "--label=Ostrevin", "server", "Ostrevin", "user", "auth_user", "type", "plaintext",
                value='{"id":"7","full_name":"Kovács Anna","email":"anna@pelda.hu","avatarUrl":null}')

started = time.monotonic()
app = App(binary, ready=False, name="Ostrevin", cached=True)
try:
    names = PAGES[page]
    reached = poll("the %s page's controls" % page,
                   lambda: all(n in [c.name for c in app.controls()] for n in names), timeout=180)
    seconds = time.monotonic() - started
    check(reached is not None, "%s: %s reached through AT-SPI after %.2f s (shown: %s)"
          % (page, names, seconds, [c.name for c in app.controls()]))
finally:
    app.close()
finish()
