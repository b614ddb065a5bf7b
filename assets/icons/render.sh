#!/usr/bin/env bash
# Draws the hicolor PNGs of the application icon from its SVG (needs librsvg2-bin).
# Run after changing the SVG; the PNGs are kept in the repository.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
for size in 16 24 32 48 64 128 256 512; do
  mkdir -p "$here/hicolor/${size}x${size}"
  rsvg-convert -w "$size" -h "$size" "$here/hu.ostrevin.desktop.svg" -o "$here/hicolor/${size}x${size}/hu.ostrevin.desktop.png"
done
