# Sourced: start_private_desktop NAME makes the current D-Bus session a desktop of its
# own: folders under a fresh /tmp/ostrevin-NAME.* ($work, removed at exit) for HOME and
# the XDG folders, none of the outer desktop's variables, and an Xvfb display
# ($DISPLAY), also for the services the bus starts on demand. Processes added to the
# array `pids` (and $GNOME_KEYRING_PID) end at exit.
. "$(dirname "${BASH_SOURCE[0]}")/private_folders.sh"
start_private_desktop() {
  work=$(mktemp -d "/tmp/ostrevin-$1.XXXXXX")
  pids=()
  trap _stop_private_desktop EXIT
  private_folders "$work"
  unset WAYLAND_DISPLAY
  # Services the bus starts on demand (a keyring) see these folders too, not those of an
  # outer session: gnome-keyring would find that session's daemon by its control socket
  # and never take the Secret Service's name here.
  private_activation_environment

  # Xvfb picks a free display number and writes it out once it accepts clients.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  local _
  for _ in $(seq 600); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
  # A prompt a service on demand opens (gcr-prompter) comes on this display, never on
  # the outer one the bus was started with.
  dbus-update-activation-environment DISPLAY
}

_stop_private_desktop() {
  [ -n "${GNOME_KEYRING_PID:-}" ] && kill "$GNOME_KEYRING_PID" 2>/dev/null
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
