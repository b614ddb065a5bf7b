# Sourced: start_prompting_keyring starts gnome-keyring in the current D-Bus session,
# unlocked with the password "ostrevin-test", with $DISPLAY in the bus's activation
# environment, so that a locked collection makes it start its real prompter
# (gcr-prompter) in a window there. Called after start_private_desktop
# (private_desktop.sh), which ends the daemon at exit.
start_prompting_keyring() {
  dbus-update-activation-environment DISPLAY
  eval "$(printf 'ostrevin-test' | gnome-keyring-daemon --daemonize --unlock --components=secrets 2>/dev/null)"
  export GNOME_KEYRING_CONTROL GNOME_KEYRING_PID
  # Until the daemon owns the Secret Service's name, a client would start a second one.
  local _
  for _ in $(seq 300); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
      string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true' && return 0
    sleep 0.1
  done
  echo "gnome-keyring did not take the Secret Service's name"
  return 1
}
