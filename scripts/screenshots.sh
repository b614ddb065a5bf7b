#!/usr/bin/env bash
# Renders every screen offscreen to PNG, at 100 % into screenshots/ and at 200 % into
# screenshots/2x/. Usage: scripts/screenshots.sh [out-dir]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$root/screenshots}"
"$root/scripts/install-deps.sh"
cd "$root"
cmake --preset debug -DOSTREVIN_BUILD_TESTS=ON >/dev/null
cmake --build --preset debug -j"$(nproc)" --target ostrevin_screenshots
bin="$root/build/debug/bin/ostrevin_screenshots"
QT_SCALE_FACTOR=1 "$bin" "$out"
QT_SCALE_FACTOR=2 "$bin" "$out/2x"
echo "screenshots in $out"
