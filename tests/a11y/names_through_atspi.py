"""Through AT-SPI, every control on every screen has a name, and no other control on
that screen has the same one; the fields are named after their labels (the password
fields too), and each visibility toggle after its own field."""

import sys

import pyatspi

from a11y_common import App, check, finish, poll

SCREENS = [
    # arguments, names that must be there
    (["/login"], ["Email", "Jelszó", "Jelszó megjelenítése", "Elfelejtett jelszó?", "Bejelentkezés", "Regisztrálj"]),
    (["/register"], ["Teljes név", "Email", "Jelszó", "Jelszó megerősítése", "Jelszó megjelenítése",
                     "Jelszó megerősítése megjelenítése", "Regisztráció", "Jelentkezz be"]),
    (["/forgot-password"], ["Email", "Visszaállító link küldése", "Vissza a bejelentkezéshez"]),
    (["/verify-email?email=anna%40pelda.hu"], ["Tovább a bejelentkezéshez", "Email újraküldése"]),
    (["--signed-in", "/"], ["Kijelentkezés"]),
]

PASSWORD_FIELDS = {"Jelszó", "Jelszó megerősítése"}

binary = sys.argv[1]
for args, expected in SCREENS:
    screen = " ".join(args)
    app = App(binary, *args)
    try:
        controls = poll(screen + " built", lambda: (lambda c: c if expected[-1] in [n.name for n in c] else None)(app.controls()))
        controls = controls or app.controls()
        names = [c.name for c in controls]
        print("%s: %s" % (screen, ", ".join("%s [%s]" % (c.name, c.getRoleName()) for c in controls)), flush=True)
        for control in controls:
            check(control.name.strip() != "", "%s: a %s has a name" % (screen, control.getRoleName()))
        duplicates = sorted({n for n in names if names.count(n) > 1})
        check(not duplicates, "%s: no two controls share a name %s" % (screen, duplicates or ""))
        for name in expected:
            check(name in names, "%s: a control is named %r" % (screen, name))
        for control in controls:
            if control.getRole() == pyatspi.ROLE_PASSWORD_TEXT:
                check(control.name in PASSWORD_FIELDS, "%s: the password field is named after its label (%r)" % (screen, control.name))
    finally:
        app.close()
finish()
