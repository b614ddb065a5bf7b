# Sourced: private_folders DIR makes folders under DIR the home of this shell and of
# whatever it starts (HOME and the XDG folders), and clears the outer desktop's
# variables: by them a keychain library, or a service a bus starts on demand, would
# pick the user's desktop (KWallet on Plasma), daemons or files. The caller removes DIR.
private_folders() {
  export HOME="$1/home" XDG_RUNTIME_DIR="$1/run" XDG_CONFIG_HOME="$1/config" XDG_DATA_HOME="$1/data" \
    XDG_CACHE_HOME="$1/cache" XDG_STATE_HOME="$1/state"
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
  chmod 700 "$XDG_RUNTIME_DIR"
  # A daemon of an outer session would be found through these and answer instead.
  unset GNOME_KEYRING_CONTROL GNOME_KEYRING_PID
  unset "${private_desktop_variables[@]}"
}

# Tells the current bus to start its services on demand in these folders, and empties
# the outer desktop's variables there (a bus can only be given values): a bus started
# from a Plasma session would start a kwalletd5 of its own with them.
private_activation_environment() {
  local emptied=() name
  for name in WAYLAND_DISPLAY "${private_desktop_variables[@]}"; do emptied+=("$name="); done
  dbus-update-activation-environment HOME XDG_RUNTIME_DIR XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME \
    XDG_STATE_HOME "${emptied[@]}"
}

# The outer desktop's variables; tests that want a desktop set them again themselves.
private_desktop_variables=(XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION KDE_SESSION_VERSION
  KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID)
