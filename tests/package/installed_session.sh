#!/usr/bin/env bash
# The installed program as a user meets it (inside a private bus and keyring, under Xvfb):
# /usr/bin/pelmark_frontend starts, signs in with the keyboard against the local backend,
# and a second start raises the first window and exits 0.
# Usage: installed_session.sh BACKEND_PROGRAM
set -euo pipefail
backend="$1"
work="$(mktemp -d)"
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; tail -n 20 "$work"/*.log; exit 1; }
wait_for() { local deadline=$((SECONDS + $2)); until eval "$1"; do ((SECONDS < deadline)) || return 1; sleep 0.2; done; }
stored() { secret-tool lookup server Ostrevin user "$1" 2>/dev/null || true; }
email='telepitett@pelda.hu' password='Telepitett-Jelszo-42'

if (exec 3<>/dev/tcp/127.0.0.1/7015) 2>/dev/null; then fail "port 7015 is in use"; fi
"$backend" --port 7015 --auto-confirm >"$work/backend.log" 2>"$work/requests.log" &
pids+=($!)
wait_for 'grep -q listening "$work/backend.log"' 20 || fail "the local backend did not start"
curl -fsS -H 'Content-Type: application/json' -o /dev/null http://127.0.0.1:7015/auth/register \
  -d "{\"email\":\"$email\",\"full_name\":\"Telepített Anna\",\"password\":\"$password\",\"device_type\":{}}"

/usr/bin/pelmark_frontend >"$work/first.log" 2>&1 &
first=$!
pids+=("$first")
wait_for 'window=$(xdotool search --onlyvisible --classname pelmark_frontend 2>/dev/null | head -1); [ -n "$window" ]' 60 \
  || fail "the installed program showed no window"
wait_for '[ -n "$(stored device_id)" ]' 30 || fail "no device id was stored"
sleep 2
xdotool windowfocus --sync "$window"
# The e-mail field has the focus; Return moves on, then sends.
xdotool type --delay 30 "$email"; xdotool key Return; sleep 0.5
xdotool type --delay 30 "$password"; xdotool key Return
wait_for '[ -n "$(stored access_token)" ]' 30 || fail "no token in the keychain after signing in"
grep -q '^POST /auth/login 200 ' "$work/requests.log" || fail "the backend saw no successful sign-in"
echo "installed: signed in with the keyboard"

xdotool windowfocus --sync "$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')" 2>/dev/null || true
set +e
timeout 30 /usr/bin/pelmark_frontend >"$work/second.log" 2>&1
status=$?
set -e
[ "$status" -eq 0 ] || fail "the second start exited with $status"
wait_for '[ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]' 10 || fail "the first window did not get the focus back"
kill -0 "$first" 2>/dev/null || fail "the first process ended"
echo "installed: a second start raised the first window and exited 0"
