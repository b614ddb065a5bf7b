#!/usr/bin/env bash
# One window per user without a session bus (as on macOS, or a Linux session whose bus
# address leads nowhere): two real processes of the program meet through the lock file
# and local socket in a private runtime folder, under Xvfb. The second start raises and
# focuses the first window and exits 0; after the first is killed (SIGKILL: its lock and
# socket stay behind), the next start becomes the first and answers the one after it.
# While the first is stopped (SIGSTOP), a start says so in a window of its own: Escape
# closes it (exit 1); resumed while that window is open, the first raises its own window,
# and the start's window closes by itself (exit 0).
# Usage: single_instance_local_test.sh BIN_DIR (on a display: xvfb-run)
set -euo pipefail
bin="$1"
. "$(dirname "$(readlink -f "$0")")/../support/script_work.sh"
export QT_QPA_PLATFORM=xcb DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/ostrevin-no-session-bus
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
  XDG_CACHE_HOME="$work/cache"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
unset DESKTOP_STARTUP_ID XDG_ACTIVATION_TOKEN
lock="$XDG_RUNTIME_DIR/hu.ostrevin.desktop.lock" socket="$XDG_RUNTIME_DIR/hu.ostrevin.desktop.socket"

window_of() { # pid: its visible window, if any
  local id
  for id in $(xdotool search --onlyvisible --classname pelmark_frontend 2>/dev/null); do
    [ "$(xdotool getwindowpid "$id" 2>/dev/null)" = "$1" ] && { echo "$id"; return 0; }
  done
  return 1
}
# Every window mapped on the display, in order, as xev reports them (one id a line).
stdbuf -oL xev -root -event substructure >"$work/xev.txt" 2>/dev/null &
pids+=($!)
mapped() { awk '/^MapNotify/ { getline; if (match($0, /window 0x[0-9a-f]+/)) print substr($0, RSTART + 7, RLENGTH - 7) }' "$work/xev.txt"; }
# Maps a window of the test's own and waits until xev has reported it: every window
# mapped before it has been reported too (the server sends a client its events in order).
probe() {
  local name="probe$1" id= hex
  xmessage -name "$name" -timeout 20 probe >/dev/null 2>&1 &
  local shown=$!
  wait_for 'id=$(xdotool search --classname "$name" 2>/dev/null | head -1); [ -n "$id" ]' 20 || fail "$name showed no window"
  hex=$(printf '0x%x' "$id")
  wait_for 'mapped | grep -qx "$hex"' 20 || fail "xev did not report the window of $name"
  kill "$shown" 2>/dev/null || true
  wait "$shown" 2>/dev/null || true
}
# Starts the first process; sets $first and $window once its window shows and it listens.
start_first() {
  "$bin/pelmark_frontend" >"$work/first$1.log" 2>&1 &
  first=$!
  pids+=("$first")
  wait_for 'window=$(window_of "$first")' 60 || fail "the window of start $1 did not appear"
  wait_for '[ -S "$socket" ] && [ "$(head -n1 "$lock" 2>/dev/null)" = "$first" ]' 20 \
    || fail "start $1 does not hold the lock and listen"
}
# A later start: it must end by itself with 0, map no window, and focus the first's.
second_start() {
  local root status
  root="$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')"
  xdotool windowfocus --sync "$root" 2>/dev/null || true
  [ "$(xdotool getwindowfocus 2>/dev/null)" != "$window" ] || fail "focus could not be moved away"
  probe "$1-before"
  local before
  before=$(mapped | wc -l)
  set +e
  local began=$EPOCHREALTIME
  timeout 30 "$bin/pelmark_frontend" >"$work/second$1.log" 2>&1
  status=$?
  set -e
  [ "$status" -eq 0 ] || fail "start $1 exited with $status"
  # Reported, not asserted: how long the later start took to hand over and end.
  echo "start $1 ended by itself with 0 after $(awk "BEGIN { printf \"%.2f\", $EPOCHREALTIME - $began }") s"
  ! grep -q "did not answer" "$work/second$1.log" || fail "start $1 found the first unresponsive"
  # Only the probe's window was mapped since the probe before the start: none of its own.
  probe "$1-after"
  (($(mapped | wc -l) - before == 1)) || fail "start $1 mapped a window of its own"
  wait_for '[ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]' 10 || fail "the first window did not get the focus back"
  kill -0 "$first" 2>/dev/null || fail "the first process ended"
  [ "$(xdotool search --onlyvisible --classname pelmark_frontend | wc -l)" -eq 1 ] || fail "more than one window"
}

start_first 1
second_start 2
echo "no session bus: a second start raised the first window and exited 0"

# A crash leaves the lock and the socket behind; the next start finds them stale.
kill -KILL "$first"
wait "$first" 2>/dev/null || true
[ -e "$lock" ] && [ -S "$socket" ] || fail "the killed process left no lock and socket to test with"
start_first 3
second_start 4
echo "after SIGKILL of the first: the next start became the first and answers the one after it"

# A stopped first: a start shows its own window; with the focus on it, Escape ends it with 1.
# Returns once that start's window shows and has the focus ($later, $later_window).
start_while_stopped() {
  "$bin/pelmark_frontend" >"$work/later$1.log" 2>&1 &
  later=$!
  pids+=("$later")
  wait_for 'later_window=$(window_of "$later")' 60 || fail "start $1 showed no window while the first is stopped"
  grep -q "did not answer" "$work/later$1.log" || fail "start $1 has a window but did not find the first unresponsive"
  wait_for '[ "$(xdotool getwindowfocus 2>/dev/null)" = "$later_window" ]' 20 || fail "the window of start $1 has no focus"
}
wait_exit() { # pid, seconds: sets $status once it has ended by itself, or fails
  local deadline=$((SECONDS + $2))
  while kill -0 "$1" 2>/dev/null && ! ps -o stat= -p "$1" | grep -q "^Z"; do
    ((SECONDS < deadline)) || fail "process $1 did not end"
    sleep 0.2
  done
  status=0
  wait "$1" || status=$?
}
kill -STOP "$first"
start_while_stopped 5
xdotool key Escape
wait_exit "$later" 30
[ "$status" -eq 1 ] || fail "Escape ended start 5 with $status, not 1"
start_while_stopped 6
kill -CONT "$first"
wait_exit "$later" 30
[ "$status" -eq 0 ] || fail "start 6 ended with $status once the first answered, not 0"
wait_for '[ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]' 10 || fail "the first window did not get the focus"
[ "$(xdotool search --onlyvisible --classname pelmark_frontend | wc -l)" -eq 1 ] || fail "more than one window"
echo "a stopped first: Escape closed the start's window (exit 1); resumed, it raised its window and the start's closed (exit 0)"
