#!/usr/bin/env bash
# One window per user session, with two real processes of the program on one session
# bus, under Xvfb: the second start raises and focuses the first window and exits 0
# without a single call to the keychain; the window's class is the desktop entry's
# StartupWMClass. Run inside its own bus and keyring (see CMakeLists.txt).
# Usage: single_instance_test.sh BIN_DIR DESKTOP_ENTRY
set -euo pipefail
bin="$1" entry="$2"
export QT_QPA_PLATFORM=xcb
. "$(dirname "$(readlink -f "$0")")/../support/script_work.sh"
marker=/hu/ostrevin/test/marker
secret_calls() { grep '^method call' "$work/secrets.log" | grep -vc "path=$marker;" || true; }
# Calls from any process but the first (a sender that has gone, as the second process
# has, counts as another): the first may still be at its own start-up's calls.
calls_of_others() {
  local sender pid count=0
  for sender in $(grep '^method call' "$work/secrets.log" | grep -v "path=$marker;" |
    sed -n 's/.* sender=\([^ ]*\) -> .*/\1/p' | sort -u); do
    pid=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.GetConnectionUnixProcessID "string:$sender" 2>/dev/null | awk '/uint32/ {print $2}')
    [ "$pid" = "$first" ] || count=$((count + $(grep -c "^method call .* sender=$sender -> " "$work/secrets.log")))
  done
  echo "$count"
}

# Every call any process makes to the Secret Service. The monitor is in place once the
# bus has taken its name from it.
dbus-monitor --session "type='method_call',destination='org.freedesktop.secrets'" >"$work/secrets.log" 2>&1 &
pids+=($!)
wait_for 'grep -q "member=NameLost" "$work/secrets.log"' 30 || fail "dbus-monitor did not start"

"$bin/pelmark_frontend" >"$work/first.log" 2>&1 &
first=$!
pids+=("$first")
wait_for 'window=$(xdotool search --onlyvisible --classname pelmark_frontend 2>/dev/null | head -1); [ -n "$window" ]' 60 \
  || fail "the first window did not appear"
wait_for 'dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner string:hu.ostrevin.desktop | grep -q "boolean true"' 20 \
  || fail "the first process does not own hu.ostrevin.desktop"

# The class the window manager sees is the desktop entry's StartupWMClass.
class="$(sed -n 's/^StartupWMClass=//p' "$entry")"
xprop -id "$window" WM_CLASS | grep -qx "WM_CLASS(STRING) = \"pelmark_frontend\", \"$class\"" \
  || fail "WM_CLASS is $(xprop -id "$window" WM_CLASS), the entry says $class"

# The first start reads the device id: the monitor sees keychain calls.
wait_for '[ "$(secret_calls)" -gt 0 ]' 30 || fail "no keychain call seen from the first start"
[ "$(calls_of_others)" -eq 0 ] || fail "keychain calls from another process before the second start"

# Focus leaves the window, then a second start must bring it back.
xdotool windowfocus --sync "$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')" 2>/dev/null || true
[ "$(xdotool getwindowfocus 2>/dev/null)" != "$window" ] || fail "focus could not be moved away"
start=$SECONDS
set +e
timeout 30 "$bin/pelmark_frontend" >"$work/second.log" 2>&1
status=$?
set -e
[ "$status" -eq 0 ] || fail "the second start exited with $status"
wait_for '[ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]' 10 || fail "the first window did not get the focus back"
kill -0 "$first" 2>/dev/null || fail "the first process ended"
[ "$(xdotool search --onlyvisible --classname pelmark_frontend | wc -l)" -eq 1 ] || fail "more than one window"
# The second process has ended, so all it sent is on the bus before this marker call;
# once the monitor shows the marker, it has shown those too.
dbus-send --session --print-reply --dest=org.freedesktop.secrets "$marker" org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || true
wait_for 'grep -q "path=$marker;" "$work/secrets.log"' 30 || fail "the monitor did not see the marker call"
others="$(calls_of_others)"
[ "$others" -eq 0 ] || fail "keychain calls during the second start: $others"
echo "second start: exit 0 in $((SECONDS - start)) s, window raised and focused, no keychain call"
