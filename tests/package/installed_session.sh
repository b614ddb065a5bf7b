#!/usr/bin/env bash
# The installed program as a user meets it (inside a private bus and keyring, under Xvfb):
# /usr/bin/pelmark_frontend starts, signs in with the keyboard against the local backend,
# and a second start raises the first window and exits 0. Keys are pressed only once the
# focus is where they must go, as a screen reader sees it (tests/a11y/wait_focus.py).
# Last, a crash of the signed-in program, with core dumps allowed, leaves no core file
# (the release build makes itself undumpable), where a dumpable process leaves one.
# Usage: installed_session.sh BACKEND_PROGRAM BASE_URL   (BASE_URL: the backend address
# the package is built with, which must be this machine)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/../support/loopback_backend.sh"
. "$here/../support/atspi_bus.sh"
backend="$1"
port=$(backend_port "$2") || exit 1
work="$(mktemp -d)"
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; tail -n 20 "$work"/*.log; exit 1; }
wait_for() { local deadline=$((SECONDS + $2)); until eval "$1"; do ((SECONDS < deadline)) || return 1; sleep 0.2; done; }
stored() { secret-tool lookup server Ostrevin user "$1" 2>/dev/null || true; }
email='telepitett@pelda.hu' password='Telepitett-Jelszo-42'

if port_taken "$port"; then fail "port $port, where the program looks for its backend, is in use"; fi
"$backend" --port "$port" --auto-confirm >"$work/backend.log" 2>"$work/requests.log" &
pids+=($!)
wait_for 'grep -q listening "$work/backend.log"' 20 || fail "the local backend did not start"
curl -fsS -H 'Content-Type: application/json' -o /dev/null "http://127.0.0.1:$port/auth/register" \
  -d "{\"email\":\"$email\",\"full_name\":\"Telepített Anna\",\"password\":\"$password\",\"device_type\":{}}"

start_atspi_bus "$work/atspi.log" || fail "no accessibility bus"
pids+=("$atspi_pid")

# Core files allowed by the shell, written into a folder of this test (cores/, the
# working directory of the program, with the kernel's plain-file core pattern).
mkdir -m 1777 "$work/cores"
(cd "$work/cores" && ulimit -c unlimited && QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec /usr/bin/pelmark_frontend) \
  >"$work/first.log" 2>&1 &
first=$!
pids+=("$first")
focus() { /usr/bin/python3 "$here/../a11y/wait_focus.py" "$first" "$@" || fail "the focus did not reach $*"; }
wait_for 'window=$(xdotool search --onlyvisible --classname pelmark_frontend 2>/dev/null | head -1); [ -n "$window" ]' 60 \
  || fail "the installed program showed no window"
wait_for '[ -n "$(stored device_id)" ]' 30 || fail "no device id was stored"
xdotool windowfocus --sync "$window"
# The e-mail field has the focus; Return moves on, then sends.
focus Email --beside Bejelentkezés
xdotool type --delay 30 "$email"; xdotool key Return
focus Jelszó --beside Bejelentkezés
xdotool type --delay 30 "$password"; xdotool key Return
wait_for '[ -n "$(stored access_token)" ]' 30 || fail "no token in the keychain after signing in"
grep -q '^POST /auth/login 200 ' "$work/requests.log" || fail "the backend saw no successful sign-in"
echo "installed: signed in with the keyboard"

# Focus leaves the window, then a second start must bring it back.
xdotool windowfocus --sync "$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')" 2>/dev/null || true
[ "$(xdotool getwindowfocus 2>/dev/null)" != "$window" ] || fail "focus could not be moved away from the window"
set +e
timeout 30 /usr/bin/pelmark_frontend >"$work/second.log" 2>&1
status=$?
set -e
[ "$status" -eq 0 ] || fail "the second start exited with $status"
wait_for '[ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]' 10 || fail "the first window did not get the focus back"
kill -0 "$first" 2>/dev/null || fail "the first process ended"
[ "$(xdotool search --onlyvisible --classname pelmark_frontend | wc -l)" -eq 1 ] || fail "more than one window"
echo "installed: a second start raised the first window and exited 0"

# A crash while signed in. The core pattern becomes a plain file name in the crashing
# process's working directory for this part (crash handlers such as systemd-coredump
# install a pipe there), and comes back afterwards.
pattern_file=/proc/sys/kernel/core_pattern
old_pattern=$(cat "$pattern_file")
trap 'echo "$old_pattern" >"$pattern_file"; for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
echo core >"$pattern_file" || fail "the core pattern cannot be set (this part needs root)"
[ "$(cat "$pattern_file")" = core ] || fail "the core pattern did not change"
# A dumpable process under the same settings leaves a core: the check can see one.
(cd "$work/cores" && ulimit -c unlimited && exec sleep 600) &
control=$!
pids+=("$control")
# Once it is sleep, not the subshell still setting its limit.
wait_for '[ "$(cat "/proc/$control/comm" 2>/dev/null)" = sleep ]' 10 || fail "the dumpable process did not start"
kill -SEGV "$control"
wait "$control" 2>/dev/null || true
ls "$work/cores"/core* >/dev/null 2>&1 || fail "a dumpable process left no core file: this check cannot see one"
rm -f "$work/cores"/core*
grep -q '^Max core file size *0 *0 ' "/proc/$first/limits" || fail "the program's core file limit is not 0"
kill -SEGV "$first"
set +e
wait "$first"
status=$?
set -e
[ "$status" -eq $((128 + 11)) ] || fail "the program did not end by SIGSEGV (status $status)"
if ls "$work/cores"/core* 2>/dev/null; then fail "a SIGSEGV of the signed-in program left a core file"; fi
echo "installed: a SIGSEGV while signed in left no core file (a dumpable process left one)"
