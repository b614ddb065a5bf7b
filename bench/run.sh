#!/usr/bin/env bash
# The benchmark: installs what is missing, builds Release with the bench targets
# (build/release) and prints one table comparing the program with the floor program
# on the default and the software renderer, under Xvfb, with a private keychain.
#   bench/run.sh                 10 measured rounds (about 20 minutes on 2 cores)
#   BENCH_ROUNDS=3 bench/run.sh  fewer rounds
#   BENCH_EXTRA=1 bench/run.sh   also the floor's stock BusyIndicator, uncapped
# The sign-in runs need 127.0.0.1:7015 (the backend address the program is built
# with) to be free: stop the local backend first.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
cd "$root"
cmake --preset release -DOSTREVIN_BUILD_BENCH=ON >/dev/null
cmake --build --preset release -j"$(nproc)" >/dev/null
echo "bench: built; measuring (load average $(cut -d' ' -f1-3 /proc/loadavg))" >&2
xvfb-run -a -s "-screen 0 1280x900x24" \
  "$root/scripts/with-test-keyring.sh" "$root/bench/measure.sh" "$root/build/release"
