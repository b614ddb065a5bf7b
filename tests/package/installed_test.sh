#!/usr/bin/env bash
# The Debian package as installed software: scripts/package.sh builds and checks it,
# apt installs it with its dependencies, the installed program is used
# (installed_session.sh), and after removal no file of it remains. Needs root (CI).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# 77: skipped (.ci/run fails on it: CI must run this).
if [ "$(id -u)" -ne 0 ]; then echo "SKIP: installing a package needs root"; exit 77; fi
if dpkg-query -W -f='${Status}' ostrevin 2>/dev/null | grep -q "install ok installed"; then
  echo "FAIL: ostrevin is already installed on this machine"; exit 1
fi
start=$SECONDS
"$root/scripts/package.sh"
deb="$(ls "$root"/build/package/ostrevin_*.deb)"
packaged=$SECONDS
"$root/tests/package/check_qt_abi.sh" "$deb"

files="$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }')"
trap 'apt-get purge -y -qq ostrevin >/dev/null 2>&1 || true' EXIT
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq "$deb" >/dev/null
[ -x /usr/bin/pelmark_frontend ] || { echo "FAIL: /usr/bin/pelmark_frontend is not installed"; exit 1; }
if ls /usr/lib/*/libApp.so* /usr/lib/libApp.so* 2>/dev/null; then echo "FAIL: libApp.so on the library path"; exit 1; fi

# The backend address the package was built with (package.sh's release build).
base_url="$(sed -n 's/^OSTREVIN_API_BASE_URL:[A-Z]*=//p' "$root/build/release/CMakeCache.txt")"
env -u OSTREVIN_IN_TEST_KEYRING -u DBUS_SESSION_BUS_ADDRESS "$root/scripts/with-test-keyring.sh" \
  xvfb-run -a -s "-screen 0 1024x900x24" "$root/tests/package/installed_session.sh" \
  "$root/build/release/bin/ostrevin_dev_backend" "$base_url"

apt-get purge -y -qq ostrevin >/dev/null
trap - EXIT
left=0
while IFS= read -r f; do
  if [ -e "$f" ] || [ -L "$f" ]; then echo "FAIL: $f remains after removal"; left=1; fi
done <<<"$files"
((left == 0)) || exit 1
echo "PASS installed test: $(wc -l <<<"$files") files installed and removed; package $((packaged - start)) s, install-use-remove $((SECONDS - packaged)) s"
