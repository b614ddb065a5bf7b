#!/usr/bin/env bash
# Runs a command with a keyring that asks for its password the way a desktop does: a
# private D-Bus session that starts services on demand, an Xvfb display in the bus's
# activation environment (so gnome-keyring starts its real prompter, gcr-prompter, in
# a window there), and gnome-keyring unlocked with the password "ostrevin-test". A test
# locks the login collection and answers the "Unlock Login Keyring" window with
# xdotool on $DISPLAY. Exits 77 (skipped) when a piece is missing.
set -euo pipefail
if [ -z "${OSTREVIN_PROMPTING_KEYRING:-}" ]; then
  export OSTREVIN_PROMPTING_KEYRING=1
  exec dbus-run-session -- "$0" "$@"
fi
for tool in Xvfb xdotool gnome-keyring-daemon dbus-update-activation-environment /usr/libexec/gcr-prompter; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/install-deps.sh)"; exit 77; }
done
. "$(dirname "${BASH_SOURCE[0]}")/private_desktop.sh"
start_private_desktop prompting
. "$(dirname "${BASH_SOURCE[0]}")/prompting_keyring.sh"
start_prompting_keyring
"$@"
