#!/usr/bin/env bash
# check_icns.sh ICNS: the bundle's icon holds the brand mark at every size macOS asks
# for (16 to 512 px), each as a 32-bit image that reads back as a PNG of its size.
set -euo pipefail
icns="$1"
[ -f "$icns" ] || { echo "no icon at $icns: build the target ostrevin_icns (needs png2icns, icnsutils)"; exit 1; }
listing="$(icns2png -l "$icns")"
echo "$listing"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
icns2png -x -o "$out" "$icns" >/dev/null
status=0
for size in 16 32 48 128 256 512; do
  if ! grep -qE " ${size}x${size} 32-bit icon" <<<"$listing"; then
    echo "missing: the ${size}x${size} icon"
    status=1
  elif ! file -b "$out"/*_"${size}x${size}x32.png" | grep -q "PNG image data, $size x $size"; then
    echo "the ${size}x${size} icon does not read back as a ${size}x${size} image"
    status=1
  fi
done
exit "$status"
