#!/usr/bin/env bash
# Runs a command on a new session bus with a temporary, unlocked gnome-keyring, for a run
# of the program outside a desktop session. The keyring lives in a private folder that is
# deleted at the end (with a random password): the user's own ~/.local/share/keyrings is
# neither created nor touched.
set -euo pipefail
if [ -z "${OSTREVIN_IN_DEMO_KEYRING:-}" ]; then
  export OSTREVIN_IN_DEMO_KEYRING=1
  exec dbus-run-session -- "$0" "$@"
fi
demo="$(mktemp -d "${TMPDIR:-/tmp}/ostrevin-demo-keyring.XXXXXX")"
trap '[ -n "${GNOME_KEYRING_PID:-}" ] && kill "$GNOME_KEYRING_PID" 2>/dev/null; rm -rf "$demo"' EXIT
mkdir -m 700 "$demo/data" "$demo/run"
echo "No desktop session: the keychain is a temporary demo keyring in $demo," >&2
echo "deleted when the program ends. Your own keyrings are not touched." >&2
# Only the daemon sees the private folders; the program reaches it over the bus.
eval "$(head -c 24 /dev/urandom | base64 | XDG_DATA_HOME="$demo/data" XDG_RUNTIME_DIR="$demo/run" \
  gnome-keyring-daemon --daemonize --unlock --components=secrets 2>/dev/null)"
export GNOME_KEYRING_CONTROL GNOME_KEYRING_PID
"$@"
