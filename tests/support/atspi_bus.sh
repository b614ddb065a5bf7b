# Sourced: start_atspi_bus LOG starts the accessibility bus (at-spi-bus-launcher) in the
# current D-Bus session and switches accessibility on, so that a program started next
# with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 shows itself to tests/a11y/wait_focus.py. Its
# process id is left in $atspi_pid for the caller to end.
start_atspi_bus() {
  /usr/libexec/at-spi-bus-launcher --launch-immediately 2>"$1" &
  atspi_pid=$!
  local deadline=$((SECONDS + 30))
  # Asked by name only once this launcher owns it: a call would have a bus that starts
  # services on demand start a second one.
  until dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
    string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'; do
    ((SECONDS < deadline)) || { echo "FAIL: the accessibility bus did not start: $(cat "$1")"; return 1; }
    sleep 0.1
  done
  # Applications look at this switch before they talk to the bus.
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null
}
