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
# A keyring of an outer session (its control socket inherited) would be found instead.
unset GNOME_KEYRING_CONTROL GNOME_KEYRING_PID
work=$(mktemp -d /tmp/ostrevin-prompting.XXXXXX)
pids=()
cleanup() {
  [ -n "${GNOME_KEYRING_PID:-}" ] && kill "$GNOME_KEYRING_PID" 2>/dev/null
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" \
  XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
chmod 700 "$XDG_RUNTIME_DIR"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 600); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
. "$(dirname "${BASH_SOURCE[0]}")/prompting_keyring.sh"
start_prompting_keyring
"$@"
