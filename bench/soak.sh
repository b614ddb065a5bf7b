#!/usr/bin/env bash
# Long use in one process: keyboard sign-in / sign-out cycles against a loopback backend
# that refuses every fifth sign-in, on the real keychain (a private one) under Xvfb.
# Prints resident memory, open descriptors and threads after the warm-up and at the end,
# and the growth per cycle.
#   bench/soak.sh [cycles] [warm-up cycles]      (300 and 30 by default)
# Builds Release with the bench targets (build/release) as bench/run.sh does; needs
# 127.0.0.1:7015 free.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cycles="${1:-300}"
warm_up="${2:-30}"
"$root/scripts/install-deps.sh"
cd "$root"
cmake --preset release -DOSTREVIN_BUILD_BENCH=ON >/dev/null
cmake --build --preset release -j"$(nproc)" >/dev/null
if (exec 3<>/dev/tcp/127.0.0.1/7015) 2>/dev/null; then
  echo "soak: 127.0.0.1:7015 is taken (stop the local backend first)" >&2
  exit 1
fi
echo "soak: $cycles cycles after $warm_up of warm-up (load average $(cut -d' ' -f1-3 /proc/loadavg))" >&2
start=$SECONDS
xvfb-run -a -s "-screen 0 1280x900x24" "$root/scripts/with-test-keyring.sh" \
  "$root/build/release/bin/ostrevin_bench_host" soak "$cycles" "$warm_up"
echo "soak: $((SECONDS - start)) s" >&2
