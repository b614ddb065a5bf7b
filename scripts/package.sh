#!/usr/bin/env bash
# Builds the release preset (hardened) and writes build/package/ostrevin_<version>_<arch>.deb,
# then checks it: lintian (an error fails), desktop-file-validate, appstreamcli and the
# hardening of every ELF file in it (tests/package/check_hardening.sh).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh" --package
cd "$root"

multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
arch="$(dpkg --print-architecture)"
libdir="lib/$multiarch/ostrevin"
cmake --preset release -DOSTREVIN_INSTALL_LIBDIR="$libdir" >/dev/null
cmake --build --preset release -j"$(nproc)"

cache_value() { sed -n "s/^$1:[A-Z]*=//p" build/release/CMakeCache.txt; }
version="$(cache_value CMAKE_PROJECT_VERSION)-$(cache_value OSTREVIN_BUILD_NUMBER)"
out="$root/build/package"
stage="$out/root"
deb="$out/ostrevin_${version}_${arch}.deb"
rm -rf "$stage" "$out"/*.deb
mkdir -p "$stage/DEBIAN"
DESTDIR="$stage" cmake --install build/release --prefix /usr >/dev/null

# What Debian's own packaging does to the installed tree: stripped binaries (the build
# keeps its debug information), documentation, no group- or world-writable files.
find "$stage/usr" -type f -print0 | while IFS= read -r -d '' f; do
  if [ "$(head -c4 "$f" | od -An -c | tr -d ' ')" = "177ELF" ]; then
    case "$f" in
      *.so*) strip --remove-section=.comment --remove-section=.note --strip-unneeded "$f" ;;
      *) strip --remove-section=.comment --remove-section=.note "$f" ;;
    esac
    chmod 0644 "$f"
  else
    chmod 0644 "$f"
  fi
done
chmod 0755 "$stage/usr/bin/pelmark_frontend"
doc="$stage/usr/share/doc/ostrevin"
mkdir -p "$doc" "$stage/usr/share/man/man1"
install -m0644 assets/debian/copyright "$doc/copyright"
gzip -9n <assets/debian/pelmark_frontend.1 >"$stage/usr/share/man/man1/pelmark_frontend.1.gz"
chmod 0644 "$stage/usr/share/man/man1/pelmark_frontend.1.gz"
release_date="$(cache_value OSTREVIN_RELEASE_DATE)"
{
  printf 'ostrevin (%s) unstable; urgency=medium\n\n' "$version"
  printf '  * Release %s.\n\n' "$version"
  printf ' -- Ostrevin <dev@ostrevin.hu>  %s\n' "$(date -u -R -d "$release_date 12:00")"
} | gzip -9n >"$doc/changelog.Debian.gz"
chmod 0644 "$doc/changelog.Debian.gz"
find "$stage" -type d -exec chmod 0755 {} +

# Linked libraries through dpkg-shlibdeps (our private folder is searched, not depended
# on); loaded-not-linked parts by name: the QML modules the views import, the platform
# plug-ins (xcb, and Wayland for a native window in Debian 12's default session) and the
# emoji font.
shlibs_dir="$out/shlibs"
rm -rf "$shlibs_dir" && mkdir -p "$shlibs_dir/debian"
printf 'Source: ostrevin\n\nPackage: ostrevin\nArchitecture: any\n' >"$shlibs_dir/debian/control"
elves=()
while IFS= read -r -d '' f; do elves+=("$f"); done < <(find "$stage/usr/bin" "$stage/usr/$libdir" -type f -print0)
linked="$(cd "$shlibs_dir" && dpkg-shlibdeps -O -l"$stage/usr/$libdir" "${elves[@]}" 2>"$out/shlibdeps.log" | sed -n 's/^shlibs:Depends=//p')"
# The hidden-text masking reads private classes of Qt Quick and Qt GUI, whose layout
# holds only for the exact Qt the build compiled against, while the linked libraries
# above accept any newer one. Debian's Qt names that exact build through virtual
# packages: qt6-declarative-abi (provided by libqt6qml6 for the whole of Qt Declarative,
# Qt Quick included) and qt6-base-abi (libqt6core6). The ones installed here are taken,
# after checking that their providers come from the same source build as the Qt Quick
# and Qt GUI libraries the program linked.
exact_abi() { # virtual package, a library the program linked
  local virtual="$1" linked provider
  linked="$(ldd "$stage/usr/$libdir/libApp.so" | awk -v lib="$2" '$1 == lib { print $3 }')"
  [ -n "$linked" ] || { echo "package: libApp.so does not link $2" >&2; return 1; }
  linked="$(dpkg -S "$(readlink -f "$linked")" | cut -d: -f1)"
  provider="$(dpkg-query -W -f='${Package}\t${Provides}\n' | awk -F'\t' -v v="$virtual (=" 'index($2, v) { print $1 }')"
  [ "$(wc -w <<<"$provider")" -eq 1 ] || { echo "package: no single installed package provides $virtual" >&2; return 1; }
  if [ "$(dpkg-query -W -f='${source:Package} ${source:Version}' "$provider")" != \
       "$(dpkg-query -W -f='${source:Package} ${source:Version}' "$linked")" ]; then
    echo "package: $provider and the linked $linked come from different Qt builds" >&2
    return 1
  fi
  dpkg-query -W -f='${Provides}' "$provider" | tr ',' '\n' | sed -n "s/^ *\($virtual (= [^)]*)\).*/\1/p"
}
quick_abi="$(exact_abi qt6-declarative-abi libQt6Quick.so.6)"
gui_abi="$(exact_abi qt6-base-abi libQt6Gui.so.6)"
[ -n "$quick_abi" ] && [ -n "$gui_abi" ] || { echo "package: the Qt ABI versions are not known" >&2; exit 1; }
# dpkg-shlibdeps may have named one of them already (Qt GUI's private symbols do).
qt_abi=""
for abi in "$quick_abi" "$gui_abi"; do
  tr ',' '\n' <<<"$linked" | sed 's/^ *//; s/ *$//' | grep -qxF "$abi" || qt_abi="$qt_abi, $abi"
done
loaded="qml6-module-qtquick, qml6-module-qtqml, qml6-module-qtquick-controls, qml6-module-qtquick-templates, qml6-module-qtquick-layouts, qml6-module-qtquick-window, qml6-module-qtqml-workerscript, qt6-qpa-plugins, qt6-wayland, fonts-noto-color-emoji"

cat >"$stage/DEBIAN/control" <<CONTROL
Package: ostrevin
Version: $version
Architecture: $arch
Maintainer: Ostrevin <dev@ostrevin.hu>
Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)
Depends: $linked$qt_abi, $loaded
Recommends: gnome-keyring | libkf5wallet-bin
Section: net
Priority: optional
Description: sign-in front-end of the Ostrevin CRM service
 Desktop program to sign in to the Ostrevin CRM service with an e-mail
 address and a password, create an account, ask for a password-reset
 link and sign out. The access token, the user record and a generated
 device identifier are kept only in the session's Secret Service keychain.
CONTROL

(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/md5sums"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "package: $deb"

# The checks. Lintian's errors fail; its warnings are printed (the README says why each
# remaining one stays).
lintian --tag-display-limit 0 "$deb" | tee "$out/lintian.txt"
if grep -q '^E:' "$out/lintian.txt"; then
  echo "package: lintian reports errors" >&2
  exit 1
fi
desktop-file-validate "$stage/usr/share/applications/hu.ostrevin.desktop.desktop"
appstreamcli validate --no-net "$stage/usr/share/metainfo/hu.ostrevin.desktop.metainfo.xml"
"$root/tests/package/check_hardening.sh" "$deb" "$root/build/release/compile_commands.json"
