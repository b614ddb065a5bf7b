#!/usr/bin/env bash
# Runs one accessibility check (a Python script) against the application in a real X
# window: in a D-Bus session of its own, on an Xvfb display, with the AT-SPI
# accessibility bus. Usage: run_a11y.sh CHECK.py APP [ARGUMENTS...]. Exits 77 (skipped) when a
# piece of the platform is missing.
set -euo pipefail
if [ -z "${OSTREVIN_A11Y_SESSION:-}" ]; then
  export OSTREVIN_A11Y_SESSION=1
  exec dbus-run-session -- "$0" "$@"
fi
check=$(readlink -f "$1")
app=$(readlink -f "$2")
for tool in Xvfb xdotool /usr/libexec/at-spi-bus-launcher /usr/bin/python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/install-deps.sh)"; exit 77; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is missing"; exit 77; }

. "$(dirname "$(readlink -f "$0")")/../support/private_desktop.sh"
start_private_desktop a11y

/usr/libexec/at-spi-bus-launcher --launch-immediately 2>"$work/bus.log" &
pids+=($!)
for _ in $(seq 300); do
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
  sleep 0.1
done
# Applications (Qt, Orca) look at this switch before they talk to the bus.
dbus-send --session --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
  string:org.a11y.Status string:IsEnabled variant:boolean:true || true

# A check of a locked keyring: gnome-keyring with its real unlock prompt on this display.
if [ "${OSTREVIN_A11Y_KEYRING:-}" = prompting ]; then
  command -v gnome-keyring-daemon >/dev/null && [ -x /usr/libexec/gcr-prompter ] ||
    { echo "SKIP: gnome-keyring or gcr-prompter is missing"; exit 77; }
  . "$(dirname "$(readlink -f "$0")")/../support/prompting_keyring.sh"
  start_prompting_keyring
fi

export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QUICK_CONTROLS_STYLE=Material
export OSTREVIN_A11Y_WORK="$work"
cd "$(dirname "$check")"
/usr/bin/python3 "$check" "$app" "${@:3}"
