#!/usr/bin/env bash
# The whole program, end to end, as a user drives it with the keyboard: register,
# confirm through the printed link, sign in, restart (signed in again without a
# request), sign out; then the failures: a wrong password, a 500 with a body, a
# malformed sign-in answer that holds a token, and a keychain that goes away before
# the token is written. Everything the program and the backends print is captured, and
# after each part the program's home, data and config folders are scanned: passwords
# and tokens (whole, or a 16-character piece) may appear only in the keychain and on
# the wire.
# Keys are pressed only once the focus is where they must go, as a screen reader sees
# it (AT-SPI: tests/a11y/wait_focus.py).
# Usage: secrecy_e2e.sh BIN_DIR BASE_URL   (BASE_URL: the backend address the program is
# built with, which must be this machine; it runs under an Xvfb, in a D-Bus session and
# with a keyring of its own, so that stopping the keyring touches no other test)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/../support/loopback_backend.sh"
port=$(backend_port "$2") || exit 1
if [ -z "${OSTREVIN_E2E_OWN_DISPLAY:-}" ]; then
  # An X server of its own. Xvfb picks a free display number itself (-displayfd) and
  # writes it out once it accepts clients: choosing a number beforehand races with the
  # other tests' X servers that start at the same time. -noreset: by default the server
  # resets when its last client leaves, and a program starting at that moment may fail
  # to connect.
  export OSTREVIN_E2E_OWN_DISPLAY=1
  display_file=$(mktemp /tmp/ostrevin-e2e-display.XXXXXX)
  Xvfb -displayfd 3 -screen 0 1024x900x24 -nolisten tcp -noreset 3>"$display_file" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 300); do
    [ -s "$display_file" ] && break
    sleep 0.1
  done
  [ -s "$display_file" ] || { echo "FAIL: Xvfb did not start"; kill "$xvfb_pid" 2>/dev/null; exit 1; }
  status=0
  DISPLAY=":$(head -n1 "$display_file")" "$0" "$@" || status=$?
  kill "$xvfb_pid" 2>/dev/null || true
  rm -f "$display_file"
  exit "$status"
fi
if [ -z "${OSTREVIN_E2E_OWN_SESSION:-}" ]; then
  export OSTREVIN_E2E_OWN_SESSION=1
  exec dbus-run-session --config-file="$here/session_bus.conf" -- "$0" "$@"
fi
bin="$1"
work=$(mktemp -d /tmp/ostrevin-e2e.XXXXXX)
trap 'kill ${app_pid:-} ${backend_pid:-} ${keyring_pid:-} ${atspi_pid:-} 2>/dev/null || true; rm -rf "$work"' EXIT
# Folders of its own from here on, and none of the outer desktop's variables (by which
# the program would choose KWallet on Plasma).
. "$here/../support/private_folders.sh"
private_folders "$work/session"
fail() { echo "FAIL: $*"; exit 1; }
# Polls a condition, for up to 60 s unless told otherwise: sanitizer builds on a busy
# machine are many times slower.
wait_for() { local deadline=$((SECONDS + ${2:-60})); until eval "$1"; do ((SECONDS < deadline)) || return 1; sleep 0.2; done; }

# The keyring, with its files apart from the program's home (they are its secrets).
keyring_home="$work/keyring"
mkdir -p "$keyring_home/data" "$keyring_home/run" && chmod 700 "$keyring_home/run"
printf 'ostrevin-test' | env -u GNOME_KEYRING_CONTROL -u GNOME_KEYRING_PID HOME="$keyring_home" \
  XDG_DATA_HOME="$keyring_home/data" XDG_RUNTIME_DIR="$keyring_home/run" \
  gnome-keyring-daemon --daemonize --unlock --components=secrets >/dev/null 2>&1
# The process that owns the Secret Service on this bus (and on no other).
keyring_pid=
wait_for 'keyring_pid=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets 2>/dev/null |
    awk "/uint32/ {print \$2}"); [ -n "$keyring_pid" ]' || fail "the keyring did not start"
# Ready once a value can be stored and read back.
wait_for 'printf probe | secret-tool store --label=probe ostrevin-e2e probe 2>/dev/null &&
    [ "$(secret-tool lookup ostrevin-e2e probe 2>/dev/null)" = probe ]' || fail "the keyring does not keep a value"

password='Titkos-Jelszo-42!'
wrong_password='Rossz-Jelszo-77?'
email='anna+e2e@pelda.hu'
# Tokens that only the scripted backend hands out.
malformed_token='eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJtYWxmb3JtZWQtYW5zd2VyIn0.bWFsZm9ybWVkLXNpZ25hdHVyZQ'
unsaved_token='eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJ1bnNhdmVkLWFuc3dlciJ9.dW5zYXZlZC1zaWduYXR1cmUtcGllY2U'
secrets=("$password" "$wrong_password")
pieces=()

# Where the program looks for its backend: something else there would get the passwords.
if port_taken "$port"; then
  fail "port $port, where the program looks for its backend, is taken: stop what listens there (a local backend?)"
fi
"$bin/ostrevin_dev_backend" --port "$port" >"$work/backend.out" 2>"$work/backend.err" &
backend_pid=$!
wait_for 'grep -q listening "$work/backend.out" 2>/dev/null' ||
  fail "the local backend did not start: $(cat "$work/backend.err")"

# The accessibility bus, through which the script sees where the focus is.
. "$here/../support/atspi_bus.sh"
start_atspi_bus "$work/atspi.log"

# The program gets a home of its own, so that everything it could write lands there.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" \
  XDG_STATE_HOME="$work/home/.local/state"
mkdir -p "$HOME"
app_data_home="$work/home/.local/share"

run_app() {
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 XDG_DATA_HOME="$app_data_home" "$bin/pelmark_frontend" \
    >>"$work/app.out" 2>>"$work/app.err" &
  app_pid=$!
  wid=
  wait_for 'wid=$(xdotool search --name "^Ostrevin$" 2>/dev/null | head -1); [ -n "$wid" ]' 60 ||
    fail "the window did not appear; the program's last words: $(tail -8 "$work/app.err")"
  wait_for '[ -n "$(stored device_id)" ]' || fail "no device id was stored"
  xdotool windowfocus --sync "$wid"
}
# focus NAME [--beside OTHER]: waits until the program's focus is on NAME (wait_focus.py).
focus() {
  /usr/bin/python3 "$here/../a11y/wait_focus.py" "$app_pid" "$@" ||
    fail "the focus did not reach $*; the program's last words: $(tail -8 "$work/app.err")"
}
keys() { xdotool key --delay 80 "$@"; }
type_text() { xdotool type --delay 30 "$1"; }
requests() { grep -c "^$1 $2 " "$work/backend.err" || true; }
stored() { secret-tool lookup server Ostrevin user "$1" 2>/dev/null || true; }
stop_app() { kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; }

# A token counts whole, and with its first 16 characters and the first 16 of its
# payload, so a cut-off copy is found too. The pieces are checked in the program's own
# output and folders only: every token of the local backend (its confirmation links
# too) begins with the same header.
add_token() {
  local payload="${1#*.}"
  secrets+=("$1")
  pieces+=("${1:0:16}" "${payload:0:16}")
}
# Every secret so far against both programs' output and every file under the home.
scan() {
  local secret
  for secret in "${secrets[@]}"; do
    if grep -rlF -- "$secret" "$work"/*.out "$work"/*.err "$HOME" 2>/dev/null; then
      fail "$1: a secret ('${secret:0:4}…', ${#secret} characters) appears in the files listed above"
    fi
  done
  for secret in "${pieces[@]}"; do
    if grep -rlF -- "$secret" "$work"/app.out "$work"/app.err "$HOME" 2>/dev/null; then
      fail "$1: a 16-character piece of a token ('${secret:0:4}…') appears in the files listed above"
    fi
  done
}

# The scripted backend in the local backend's place: every request gets STATUS with
# the body of FILE.
scripted_backend() {
  "$bin/ostrevin_scripted_backend" --port "$port" --status "$1" --body-file "$2" "${@:3}" \
    >"$work/scripted.out" 2>>"$work/scripted.err" &
  backend_pid=$!
  wait_for 'grep -q listening "$work/scripted.out" 2>/dev/null' || fail "the scripted backend did not start"
}
scripted_requests() { grep -c "^POST /auth/login " "$work/scripted.err" || true; }
# A fresh start on the sign-in screen (the e-mail field has the focus), then a sign-in.
sign_in_fresh() {
  run_app
  focus Email --beside Bejelentkezés
  type_text "$email"; keys Return
  focus Jelszó --beside Bejelentkezés
  type_text "$1"; keys Return
}
# After a sign-in reached a backend: the focus comes back to the password field only once
# the answer has arrived and the sign-in has failed.
sign_in_failed() { focus Jelszó --beside Bejelentkezés; }

run_app
device_id=$(stored device_id)
[[ "$device_id" =~ ^[0-9a-f]{32}$ ]] || fail "device_id is not 32 lowercase hex digits: '$device_id'"

# Sign-in screen: Tab to "Regisztrálj" (password, its toggle, reset link, sign-in, register).
focus Email --beside Bejelentkezés
keys Tab Tab Tab Tab Tab
focus Regisztrálj
keys Return
focus "Teljes név"
type_text 'Teszt Anna'; keys Return
focus Email --beside Regisztráció
type_text "  $email  "; keys Return
focus Jelszó --beside Regisztráció
type_text "$password"; keys Return
focus "Jelszó megerősítése"
type_text "$password"; keys Return
wait_for '[ "$(requests POST /auth/register)" = 1 ]' || fail "no registration reached the backend"
wait_for 'grep -q "/auth/verify?token=" "$work/backend.out"' || fail "the backend printed no confirmation link"
link=$(grep -o 'http://[^ ]*/auth/verify?token=[^ ]*' "$work/backend.out" | tail -1)
curl -fsS "$link" >/dev/null

# The verification screen: its continue button has the focus.
focus "Tovább a bejelentkezéshez"
keys Return
focus Email --beside Bejelentkezés
type_text "$email"; keys Return
focus Jelszó --beside Bejelentkezés
type_text "$password"; keys Return
wait_for '[ "$(requests POST /auth/login)" = 1 ]' || fail "no sign-in reached the backend"
wait_for '[ -n "$(stored auth_user)" ]' || true
token=$(stored access_token)
[ -n "$token" ] || fail "no token in the keychain after signing in"
[ -n "$(stored auth_user)" ] || fail "no user record in the keychain after signing in"

# Restart: the stored sign-in comes back without a request.
kill "$app_pid"; wait "$app_pid" 2>/dev/null || true
run_app
# Home, with the greeting page holding the focus.
focus "Szia, .+"
[ "$(requests POST /auth/login)" = 1 ] || fail "the restart sent a request"
[ "$(stored device_id)" = "$device_id" ] || fail "the device id changed across runs"

# Tab reaches the sign-out button.
keys Tab
focus Kijelentkezés
keys Return
wait_for '[ -z "$(stored access_token)" ]' || fail "sign-out left the token"
wait_for '[ -z "$(stored auth_user)" ]' || fail "sign-out left the user record"
[ "$(stored device_id)" = "$device_id" ] || fail "sign-out touched the device id"
stop_app
add_token "$token"
scan "happy path"

# A wrong password: the backend refuses it, nothing is stored.
sign_in_fresh "$wrong_password"
wait_for '[ "$(requests POST /auth/login)" = 2 ]' || fail "the wrong password did not reach the backend"
sign_in_failed
[ -z "$(stored access_token)" ] || fail "a refused sign-in stored a token"
kill -0 "$app_pid" || fail "the program ended after a refused sign-in"
stop_app
kill "$backend_pid"; wait "$backend_pid" 2>/dev/null || true
scan "wrong password"

# A sign-in against the scripted backend's one answer that must store nothing and leave
# the program running. $1: the scripted requests expected by then; $2: what the answer is.
refused_sign_in() {
  sign_in_fresh "$password"
  wait_for "[ \"\$(scripted_requests)\" = $1 ]" || fail "the sign-in did not reach the scripted backend"
  sign_in_failed
  [ -z "$(stored access_token)" ] || fail "a $2 stored a token"
  kill -0 "$app_pid" || fail "the program ended after a $2"
  stop_app
  kill "$backend_pid"; wait "$backend_pid" 2>/dev/null || true
}

# A 500 whose body echoes the request, password included.
printf '{"detail":"Belső hiba","request":{"email":"%s","password":"%s"}}' "$email" "$password" >"$work/500.json"
scripted_backend 500 "$work/500.json"
refused_sign_in 1 "500"
scan "500 with a body"

# A sign-in answer that breaks off after the token: not JSON, and the reader's own
# message would quote the text around the failure.
add_token "$malformed_token"
printf '{"access_token":"%s","user":{"name":' "$malformed_token" >"$work/malformed.json"
scripted_backend 200 "$work/malformed.json"
refused_sign_in 2 "malformed answer"
scan "malformed sign-in answer"

# The keychain goes away while the sign-in waits for its answer, so writing the token
# fails. Last: the keyring does not come back.
add_token "$unsaved_token"
printf '{"access_token":"%s","token_type":"bearer"}' "$unsaved_token" >"$work/token.json"
scripted_backend 200 "$work/token.json" --delay-ms 4000
sign_in_fresh "$password"
wait_for '[ "$(scripted_requests)" = 3 ]' || fail "the sign-in did not reach the scripted backend"
kill "$keyring_pid"; wait_for '! kill -0 "$keyring_pid" 2>/dev/null' || fail "the keyring did not stop"
sign_in_failed # the answer comes after 4 s; then the write fails
kill -0 "$app_pid" || fail "the program ended when the keychain failed"
stop_app
kill "$backend_pid"; wait "$backend_pid" 2>/dev/null || true
scan "keychain write failure"

echo "PASS: registered, confirmed, signed in, restored, signed out; wrong password, 500, malformed answer," \
  "keychain failure; no secret outside the keychain"
