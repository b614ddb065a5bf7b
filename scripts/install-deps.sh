#!/usr/bin/env bash
# Installs every Debian and npm dependency the build, the run and the tests need;
# with --package also the tools that make and check the Debian package.
# Idempotent: one apt-get update at most, then only what is missing.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

debs=(
  # toolchain
  g++ cmake ninja-build pkg-config clang libclang-rt-14-dev
  # Qt 6.4 Quick and Controls
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qml6-module-qtquick qml6-module-qtqml qml6-module-qtquick-controls
  qml6-module-qtquick-templates qml6-module-qtquick-layouts qml6-module-qtquick-window
  qml6-module-qtqml-workerscript qml6-module-qtquick-shapes qt6-qpa-plugins
  libgl-dev libxkbcommon-dev
  # Qt Quick's private accessibility classes: hidden-text inputs answer with their mask
  qt6-declarative-private-dev
  # the Caps Lock state on X11 and on Wayland
  libxcb1-dev libxcb-xkb-dev libwayland-dev
  # coroutines, keychain, json, local backend
  qcoro-qt6-dev qtkeychain-qt6-dev nlohmann-json3-dev libcpp-httplib-dev libssl-dev
  # fonts: emoji and the filled icon font
  fonts-noto-color-emoji fonts-material-design-icons-iconfont
  # cuts the shipped icon fonts down to the icons used
  python3-fonttools
  # the macOS bundle's icon (png2icns), made and checked here too
  icnsutils
  # scripts/lint.sh: formatting and static checks
  clang-format clang-tidy
  # tests: display, session bus, keychain daemon
  xvfb xauth dbus dbus-x11 gnome-keyring libsecret-tools at-spi2-core xdotool curl
  # tests: Plasma 5's keychain daemon (kwalletd5), beside gnome-keyring
  libkf5wallet-bin
  # tests: the window's class (xprop)
  x11-utils
  # accessibility tests: AT-SPI as a screen reader reads it, and Orca itself (speech
  # goes nowhere; only its debug file is read)
  python3-pyatspi orca
  # the Caps Lock test on Wayland: a compositor in an X window, Qt's Wayland plug-in
  weston qt6-wayland
)
if [ "${1:-}" = --package ]; then
  # scripts/package.sh: build the .deb, compute its dependencies, check it
  debs+=(dpkg-dev binutils lintian desktop-file-utils appstream)
fi

missing=()
for p in "${debs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The machine's own Node.js and npm are used when present (Debian's npm conflicts with them).
command -v npm >/dev/null || missing+=(nodejs npm)
if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  sudo_=""; [ "$(id -u)" -eq 0 ] || sudo_=sudo
  $sudo_ apt-get update -qq
  $sudo_ apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Fonts shipped with the program come from npm, pinned in package-lock.json.
if [ -f "$here/package-lock.json" ]; then
  if [ ! -d "$here/node_modules" ] || [ "$here/package-lock.json" -nt "$here/node_modules/.package-lock.json" ]; then
    (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
  fi
fi
