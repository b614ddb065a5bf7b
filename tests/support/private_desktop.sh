# Sourced: start_private_desktop NAME makes the current D-Bus session a desktop of its
# own: folders under a fresh /tmp/ostrevin-NAME.* ($work, removed at exit) for HOME and
# the XDG folders, also for the services the bus starts on demand, and an Xvfb display
# ($DISPLAY). Processes added to the array `pids` (and $GNOME_KEYRING_PID) end at exit.
start_private_desktop() {
  work=$(mktemp -d "/tmp/ostrevin-$1.XXXXXX")
  pids=()
  trap _stop_private_desktop EXIT
  export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" \
    XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
  chmod 700 "$XDG_RUNTIME_DIR"
  # Services the bus starts on demand (a keyring) see these folders too, not those of an
  # outer session: gnome-keyring would find that session's daemon by its control socket
  # and never take the Secret Service's name here.
  unset GNOME_KEYRING_CONTROL GNOME_KEYRING_PID
  dbus-update-activation-environment HOME XDG_RUNTIME_DIR XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME

  # Xvfb picks a free display number and writes it out once it accepts clients.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  local _
  for _ in $(seq 600); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
}

_stop_private_desktop() {
  [ -n "${GNOME_KEYRING_PID:-}" ] && kill "$GNOME_KEYRING_PID" 2>/dev/null
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
