#!/usr/bin/env bash
# Usage: check_qt_abi.sh DEB. Fails unless the package depends on the exact Qt ABI of
# this machine, the one it was built on: qt6-declarative-abi and qt6-base-abi at the
# versions the installed Qt provides. The program uses private classes of Qt Quick and
# Qt GUI, valid only for that exact Qt.
set -euo pipefail
deb="$1"
depends="$(dpkg-deb -f "$deb" Depends)"
failed=0
for virtual in qt6-declarative-abi qt6-base-abi; do
  want="$(dpkg-query -W -f='${Provides}\n' | tr ',' '\n' | sed -n "s/^ *\($virtual (= [^)]*)\).*/\1/p" | sort -u)"
  if [ -z "$want" ]; then
    echo "FAIL: no installed package provides $virtual"
    failed=1
  elif ! tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ *$//' | grep -qxF "$want"; then
    echo "FAIL: the package's Depends does not name $want"
    failed=1
  else
    echo "ok    Depends names $want"
  fi
done
exit "$failed"
