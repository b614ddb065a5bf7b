#!/usr/bin/env bash
# check_bundle.sh APP VERSION: an installed (and deployed) macOS application bundle has
# the layout the program looks for (embedding/install_layout.h): the program in
# Contents/MacOS, App and the plug-ins in Contents/Frameworks, the assets and the icon in
# Contents/Resources, Info.plist with the application id and versions, and only
# bundle-relative run paths, so that it runs wherever it is copied. macOS only (plutil,
# otool, codesign): run by the macOS CI job.
set -uo pipefail
app="${1%/}"
version="$2"
contents="$app/Contents"
status=0
fault() { echo "bundle: $*" >&2; status=1; }

[ -x "$contents/MacOS/pelmark_frontend" ] || fault "no program in Contents/MacOS"
plutil -lint "$contents/Info.plist" >/dev/null || fault "Info.plist does not read as a property list"
while read -r key expected; do
  got="$(plutil -extract "$key" raw -o - "$contents/Info.plist" 2>/dev/null)"
  [ "$got" = "$expected" ] || fault "Info.plist $key is '$got', not '$expected'"
done <<EOF_KEYS
CFBundleIdentifier hu.ostrevin.desktop
CFBundleExecutable pelmark_frontend
CFBundleShortVersionString $version
CFBundleIconFile Ostrevin.icns
LSMinimumSystemVersion 10.15
EOF_KEYS

libraries=(libApp.dylib libOstrevinEmbedding.dylib libostrevin_secure_store.dylib libostrevin_device_facts.dylib)
for lib in "${libraries[@]}"; do
  [ -f "$contents/Frameworks/$lib" ] || fault "no $lib in Contents/Frameworks"
done
[ -d "$contents/Frameworks/QtCore.framework" ] || fault "Qt is not in the bundle (macdeployqt)"
[ -f "$contents/Resources/Ostrevin.icns" ] || fault "no icon in Contents/Resources"
compgen -G "$contents/Resources/fonts/*.ttf" >/dev/null || fault "no fonts in Contents/Resources/fonts"
for prefix_folder in lib share bin; do
  [ ! -e "$contents/$prefix_folder" ] || fault "a prefix-tree folder in the bundle: Contents/$prefix_folder"
done

# Every run path is relative to the program or the library; every dependency is in the
# bundle or the system.
for binary in "$contents/MacOS/pelmark_frontend" "${libraries[@]/#/$contents/Frameworks/}"; do
  [ -f "$binary" ] || continue
  while read -r path; do
    case "$path" in @executable_path/* | @loader_path*) ;; *) fault "$(basename "$binary"): run path $path" ;; esac
  done < <(otool -l "$binary" | awk '$1 == "cmd" && $2 == "LC_RPATH" { getline; getline; print $2 }')
  while read -r dependency; do
    case "$dependency" in @rpath/* | @executable_path/* | @loader_path/* | /System/Library/* | /usr/lib/*) ;;
      *) fault "$(basename "$binary") depends on $dependency, outside the bundle" ;;
    esac
  done < <(otool -L "$binary" | tail -n +2 | awk '{ print $1 }')
done
otool -l "$contents/MacOS/pelmark_frontend" | grep -q "path @executable_path/../Frameworks " \
  || fault "the program does not look in Contents/Frameworks"

codesign --verify --strict --deep "$app" || fault "the signature does not verify"
[ "$status" -eq 0 ] && echo "bundle: $app as expected"
exit "$status"
