#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with its own unlocked gnome-keyring,
# so tests use a real Secret Service without touching the user's keychain. Fails, and
# runs nothing, when that keyring cannot be had.
set -euo pipefail
if [ -z "${OSTREVIN_IN_TEST_KEYRING:-}" ]; then
  export OSTREVIN_IN_TEST_KEYRING=1
  exec dbus-run-session -- "$0" "$@"
fi
fail() { echo "with-test-keyring.sh: $*" >&2; exit 1; }
command -v gnome-keyring-daemon >/dev/null || fail "gnome-keyring-daemon is missing (scripts/install-deps.sh)"
home=$(mktemp -d /tmp/ostrevin-keyring.XXXXXX)
keyring_pid=
trap '[ -n "$keyring_pid" ] && kill "$keyring_pid" 2>/dev/null; rm -rf "$home"' EXIT
# Folders of its own, and none of the outer desktop's variables: started from a Plasma
# session, the keychain library would choose KWallet by them (the tests that want
# KWallet set them again themselves).
. "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/../tests/support/private_folders.sh"
private_folders "$home"
# Whatever this bus starts on demand lives in these folders too, never in the user's.
private_activation_environment || fail "the session bus refused the test folders"
# The password given on stdin creates and unlocks the login collection.
printf 'ostrevin-test' | gnome-keyring-daemon --daemonize --unlock --components=secrets >"$home/daemon.log" 2>&1 ||
  fail "gnome-keyring-daemon did not start: $(cat "$home/daemon.log")"
# The daemon may return before it owns the Secret Service's name; a client that came
# first would have D-Bus start a second daemon, whose keyring is not unlocked.
owner() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets 2>/dev/null |
    awk '/uint32/ {print $2}'
}
deadline=$((SECONDS + 30))
until keyring_pid=$(owner) && [ -n "$keyring_pid" ]; do
  ((SECONDS < deadline)) ||
    fail "gnome-keyring-daemon did not take org.freedesktop.secrets within 30 s: $(cat "$home/daemon.log")"
  sleep 0.1
done
"$@"
