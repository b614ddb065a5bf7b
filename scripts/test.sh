#!/usr/bin/env bash
# Installs what is missing, builds the debug preset and runs every test inside a
# private D-Bus session with its own unlocked keyring. Extra arguments go to ctest
# (for example: scripts/test.sh -R tst_validators).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset="${OSTREVIN_PRESET:-debug}"
"$root/scripts/install-deps.sh"
cd "$root"
cmake --preset "$preset" -DOSTREVIN_BUILD_TESTS=ON >/dev/null
cmake --build --preset "$preset" -j"$(nproc)"
cd "build/$preset"
exec "$root/scripts/with-test-keyring.sh" ctest --output-on-failure -j"$(nproc)" "$@"
