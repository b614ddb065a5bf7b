#!/usr/bin/env bash
# The whole program, end to end, as a user drives it with the keyboard: register,
# confirm through the printed link, sign in, restart (signed in again without a
# request), sign out. Everything the program and the local backend print is captured,
# and afterwards the program's home, data and config folders are scanned: the password
# and the token may appear only in the keychain and on the wire.
# Usage: secrecy_e2e.sh BIN_DIR   (inside scripts/with-test-keyring.sh, under Xvfb)
set -euo pipefail
bin="$1"
work=$(mktemp -d /tmp/ostrevin-e2e.XXXXXX)
trap 'kill ${app_pid:-} ${backend_pid:-} 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

password='Titkos-Jelszo-42!'
email='anna+e2e@pelda.hu'

if (exec 3<>/dev/tcp/127.0.0.1/7015) 2>/dev/null; then echo "SKIP: port 7015 is in use"; exit 0; fi
"$bin/ostrevin_dev_backend" --port 7015 >"$work/backend.out" 2>"$work/backend.err" &
backend_pid=$!
for _ in $(seq 50); do grep -q listening "$work/backend.out" 2>/dev/null && break; sleep 0.1; done
grep -q listening "$work/backend.out" || fail "the local backend did not start: $(cat "$work/backend.err")"

# The program gets a home of its own, so that everything it could write lands there.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" \
  XDG_STATE_HOME="$work/home/.local/state"
mkdir -p "$HOME"
app_data_home="$work/home/.local/share"

run_app() {
  XDG_DATA_HOME="$app_data_home" "$bin/pelmark_frontend" >>"$work/app.out" 2>>"$work/app.err" &
  app_pid=$!
  for _ in $(seq 100); do
    wid=$(xdotool search --name '^Ostrevin$' 2>/dev/null | head -1) && [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || fail "the window did not appear"
  wait_for '[ -n "$(stored device_id)" ]' || fail "no device id was stored"
  sleep 2
  xdotool windowfocus --sync "$wid"
}
keys() { xdotool key --delay 80 "$@"; sleep 0.8; }
# Polls a condition for up to 30 s: sanitizer builds are several times slower.
wait_for() { for _ in $(seq 150); do eval "$1" && return 0; sleep 0.2; done; return 1; }
type_text() { xdotool type --delay 30 "$1"; sleep 0.2; }
requests() { grep -c "^$1 $2 " "$work/backend.err" || true; }
stored() { secret-tool lookup server Ostrevin user "$1" 2>/dev/null || true; }

run_app
device_id=$(stored device_id)
[[ "$device_id" =~ ^[0-9a-f]{32}$ ]] || fail "device_id is not 32 lowercase hex digits: '$device_id'"

# Sign-in screen: Tab to "Regisztrálj" (password, its toggle, reset link, sign-in, register).
keys Tab Tab Tab Tab Tab Return
type_text 'Teszt Anna'; keys Return
type_text "  $email  "; keys Return
type_text "$password"; keys Return
type_text "$password"; keys Return
wait_for '[ "$(requests POST /auth/register)" = 1 ]' || fail "no registration reached the backend"
wait_for 'grep -q "/auth/verify?token=" "$work/backend.out"' || true
sleep 1
link=$(grep -o 'http://[^ ]*/auth/verify?token=[^ ]*' "$work/backend.out" | tail -1)
[ -n "$link" ] || fail "the backend printed no confirmation link"
curl -fsS "$link" >/dev/null

# The verification screen: its continue button has the focus.
keys Return
type_text "$email"; keys Return
type_text "$password"; keys Return
wait_for '[ "$(requests POST /auth/login)" = 1 ]' || fail "no sign-in reached the backend"
wait_for '[ -n "$(stored auth_user)" ]' || true
token=$(stored access_token)
[ -n "$token" ] || fail "no token in the keychain after signing in"
[ -n "$(stored auth_user)" ] || fail "no user record in the keychain after signing in"

# Restart: the stored sign-in comes back without a request.
kill "$app_pid"; wait "$app_pid" 2>/dev/null || true
run_app
[ "$(requests POST /auth/login)" = 1 ] || fail "the restart sent a request"
[ "$(stored device_id)" = "$device_id" ] || fail "the device id changed across runs"

# Home: the page has the focus and Tab reaches the sign-out button. A slow start may not
# show home yet; Tab and Return on the splash do nothing, so press again until the
# sign-out happened.
for _ in 1 2 3 4 5; do
  keys Tab Return
  for _ in $(seq 15); do [ -z "$(stored access_token)" ] && break 2; sleep 0.2; done
done
[ -z "$(stored access_token)" ] || fail "sign-out left the token"
[ -z "$(stored auth_user)" ] || fail "sign-out left the user record"
[ "$(stored device_id)" = "$device_id" ] || fail "sign-out touched the device id"
kill "$app_pid"; wait "$app_pid" 2>/dev/null || true
kill "$backend_pid"; wait "$backend_pid" 2>/dev/null || true

# The scan: outputs of both programs, and every file under the program's home.
for secret in "$password" "$token"; do
  if grep -rlF -- "$secret" "$work"/app.out "$work"/app.err "$work"/backend.out "$work"/backend.err "$HOME" 2>/dev/null; then
    fail "a secret appears in the files listed above"
  fi
done
echo "PASS: registered, confirmed, signed in, restored, signed out; no secret outside the keychain"
