#!/usr/bin/env bash
# Runs a command on a D-Bus session of its own that is started with a temporary home and
# XDG folders, no display and none of the outer desktop's variables, so that the bus and
# every service it starts on demand (a keyring) live there: never in the user's
# ~/.local/share/keyrings, never on the user's screen.
# Usage: private_bus.sh [NAME=VALUE...] [DBUS-RUN-SESSION OPTIONS...] -- COMMAND...
# NAME=VALUE: the desktop the test plays (XDG_CURRENT_DESKTOP=KDE), set after the outer
# variables are cleared.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/private_folders.sh"
work=$(mktemp -d /tmp/ostrevin-bus.XXXXXX)
trap 'rm -rf "$work"' EXIT
private_folders "$work"
unset DISPLAY WAYLAND_DISPLAY
while [ $# -gt 0 ] && [[ "$1" =~ ^[A-Za-z_][A-Za-z0-9_]*= ]]; do
  export "${1?}"
  shift
done
status=0
dbus-run-session "$@" || status=$?
exit "$status"
