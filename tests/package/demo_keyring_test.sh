#!/usr/bin/env bash
# The demo keyring of scripts/run.sh (scripts/with-demo-keyring.sh): a program run
# through it has a working Secret Service, and afterwards the user's own keyrings are as
# they were and the temporary keyring is gone.
# Usage: demo_keyring_test.sh ROOT
set -euo pipefail
root="$1"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
mkdir -p "$home/.local/share/keyrings" "$home/tmp"
printf 'the user keyring' >"$home/.local/share/keyrings/login.keyring"
before="$(cd "$home/.local/share/keyrings" && ls -la --time-style=full-iso && sha256sum ./*)"

stored="$(env -u DBUS_SESSION_BUS_ADDRESS -u OSTREVIN_IN_DEMO_KEYRING -u XDG_DATA_HOME -u XDG_RUNTIME_DIR \
  HOME="$home" TMPDIR="$home/tmp" "$root/scripts/with-demo-keyring.sh" bash -c \
  'printf probe-value | secret-tool store --label=probe server Ostrevin user probe && secret-tool lookup server Ostrevin user probe' \
  2>"$home/stderr")"
[ "$stored" = probe-value ] || fail "the demo keyring did not keep a value: '$stored' $(cat "$home/stderr")"
grep -q "temporary demo keyring" "$home/stderr" || fail "the run did not say that the keyring is temporary"
after="$(cd "$home/.local/share/keyrings" && ls -la --time-style=full-iso && sha256sum ./*)"
[ "$before" = "$after" ] || fail "the user's keyrings changed: $after"
[ -z "$(ls -A "$home/tmp")" ] || fail "the temporary keyring was left behind: $(ls -A "$home/tmp")"
echo "PASS: demo keyring worked and went; ~/.local/share/keyrings untouched"
