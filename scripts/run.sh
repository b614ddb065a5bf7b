#!/usr/bin/env bash
# Installs what is missing, builds the program, starts the local backend on
# 127.0.0.1:7015 unless something already listens there, and opens the window
# (under Xvfb when there is no display). The backend's confirmation and reset links
# appear in this terminal.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
cd "$root"
cmake --preset release -DOSTREVIN_BUILD_DEV_BACKEND=ON >/dev/null
cmake --build --preset release -j"$(nproc)"
bin="$root/build/release/bin"

backend_pid=""
cleanup() { [ -n "$backend_pid" ] && kill "$backend_pid" 2>/dev/null || true; }
trap cleanup EXIT
if ! (exec 3<>/dev/tcp/127.0.0.1/7015) 2>/dev/null; then
  mkdir -p "${XDG_DATA_HOME:-$HOME/.local/share}/ostrevin-dev-backend"
  "$bin/ostrevin_dev_backend" --port 7015 \
    --users-file "${XDG_DATA_HOME:-$HOME/.local/share}/ostrevin-dev-backend/users.json" &
  backend_pid=$!
fi

run_program() {
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1280x900x24" "$@"
  else
    "$@"
  fi
}
# Outside a desktop session there is no Secret Service: a session bus and a temporary
# keyring for this run, away from the user's own keyrings.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  run_program "$root/scripts/with-demo-keyring.sh" "$bin/pelmark_frontend"
else
  run_program "$bin/pelmark_frontend"
fi
