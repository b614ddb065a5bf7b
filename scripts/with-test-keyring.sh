#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with its own unlocked gnome-keyring,
# so tests use a real Secret Service without touching the user's keychain.
set -euo pipefail
if [ -z "${OSTREVIN_IN_TEST_KEYRING:-}" ]; then
  export OSTREVIN_IN_TEST_KEYRING=1
  exec dbus-run-session -- "$0" "$@"
fi
home=$(mktemp -d /tmp/ostrevin-keyring.XXXXXX)
trap '[ -n "${GNOME_KEYRING_PID:-}" ] && kill "$GNOME_KEYRING_PID" 2>/dev/null; rm -rf "$home"' EXIT
export XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" HOME="$home"
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
# The password given on stdin creates and unlocks the login collection.
eval "$(printf 'ostrevin-test' | gnome-keyring-daemon --daemonize --unlock --components=secrets 2>/dev/null)"
export GNOME_KEYRING_CONTROL GNOME_KEYRING_PID
# The daemon may return before it owns the Secret Service's name; a client that came
# first would have D-Bus start a second daemon, whose keyring is neither there nor
# unlocked. Up to 5 s.
for _ in $(seq 50); do
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
    string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true' && break
  sleep 0.1
done
"$@"
