# Sourced, with the script's arguments, by the end-to-end scripts: the script runs again
# under an Xvfb of its own, then in a D-Bus session of its own with a gnome-keyring
# (unlocked, its files apart from the program's home: they are its secrets). It leaves
# $work (a temporary folder removed at exit), $keyring_pid, and the helpers below; the
# exit trap ends $app_pid, $backend_pid, $keyring_pid, $atspi_pid and $reader_pid.
# Arguments: BIN_DIR BASE_URL (the backend address the program is built with, which must
# be this machine); $bin and $port are set from them.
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
work=$(mktemp -d /tmp/ostrevin-e2e.XXXXXX)
trap 'kill ${app_pid:-} ${backend_pid:-} ${keyring_pid:-} ${atspi_pid:-} ${reader_pid:-} 2>/dev/null || true; rm -rf "$work"' EXIT
# Folders of its own from here on, and none of the outer desktop's variables (by which
# the program would choose KWallet on Plasma).
. "$here/../support/private_folders.sh"
private_folders "$work/session"
fail() { echo "FAIL: $*"; exit 1; }
# Polls a condition, for up to 60 s unless told otherwise: sanitizer builds on a busy
# machine are many times slower.
wait_for() { local deadline=$((SECONDS + ${2:-60})); until eval "$1"; do ((SECONDS < deadline)) || return 1; sleep 0.2; done; }

bin="$1"

# The keyring.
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
# focus NAME [--beside OTHER]: waits until the program's focus is on NAME (wait_focus.py).
focus() {
  /usr/bin/python3 "$here/../a11y/wait_focus.py" "$app_pid" "$@" ||
    fail "the focus did not reach $*; the program's last words: $(tail -8 "$work/app.err")"
}
keys() { xdotool key --delay 80 "$@"; }
type_text() { xdotool type --delay 30 "$1"; }
stored() { secret-tool lookup server Ostrevin user "$1" 2>/dev/null || true; }
# register_with_form NAME EMAIL PASSWORD: from the sign-in screen with the focus on its
# e-mail field, Tab to "Regisztrálj" (past the password, its toggle, the reset link and
# the sign-in button), then fill in and send the registration form.
register_with_form() {
  focus Email --beside Bejelentkezés
  keys Tab Tab Tab Tab Tab
  focus Regisztrálj
  keys Return
  focus "Teljes név"
  type_text "$1"; keys Return
  focus Email --beside Regisztráció
  type_text "$2"; keys Return
  focus Jelszó --beside Regisztráció
  type_text "$3"; keys Return
  focus "Jelszó megerősítése"
  type_text "$3"; keys Return
}
# start_local_backend [OPTIONS...]: the local backend on the program's port (output in
# $work/backend.out, its request lines in $work/backend.err), then the accessibility bus
# through which the focus is seen. Something else on that port would get the passwords.
start_local_backend() {
  if port_taken "$port"; then
    fail "port $port, where the program looks for its backend, is taken: stop what listens there (a local backend?)"
  fi
  "$bin/ostrevin_dev_backend" --port "$port" "$@" >"$work/backend.out" 2>"$work/backend.err" &
  backend_pid=$!
  wait_for 'grep -q listening "$work/backend.out" 2>/dev/null' ||
    fail "the local backend did not start: $(cat "$work/backend.err")"
  . "$here/../support/atspi_bus.sh"
  start_atspi_bus "$work/atspi.log"
}
