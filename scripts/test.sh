#!/usr/bin/env bash
# Installs what is missing, builds the debug preset and runs every test inside a
# private D-Bus session with its own unlocked keyring. Extra arguments go to ctest
# (for example: scripts/test.sh -R tst_validators). OSTREVIN_PRESET=asan runs the same
# suite built with AddressSanitizer and UndefinedBehaviorSanitizer; OSTREVIN_PRESET=release
# runs it built as the release is (no core file, no attaching, freed memory wiped).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset="${OSTREVIN_PRESET:-debug}"
if [ "$preset" = asan ]; then
  # Every process of the run (tests, the local backend, the program) stops at its
  # first finding, with a stack; leaks are checked at exit.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1}"
  export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
fi
"$root/scripts/install-deps.sh"
cd "$root"
# Every option that adds tests, on: a build tree configured before with one of them off
# would otherwise run a smaller suite and pass (.ci/check-complete fails on that too).
cmake --preset "$preset" -DOSTREVIN_BUILD_TESTS=ON -DOSTREVIN_BUILD_DEV_BACKEND=ON >/dev/null
cmake --build --preset "$preset" -j"$(nproc)"
cd "build/$preset"
exec "$root/scripts/with-test-keyring.sh" ctest --output-on-failure --no-tests=error -j"$(nproc)" "$@"
