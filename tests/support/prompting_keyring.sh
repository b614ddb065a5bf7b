# Sourced: start_prompting_keyring starts gnome-keyring in the current D-Bus session,
# unlocked with the password "ostrevin-test", with $DISPLAY in the bus's activation
# environment, so that a locked collection makes it start its real prompter
# (gcr-prompter) in a window there. The caller kills $GNOME_KEYRING_PID.
start_prompting_keyring() {
  dbus-update-activation-environment DISPLAY XDG_RUNTIME_DIR HOME XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME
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
