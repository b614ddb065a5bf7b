#!/usr/bin/env bash
# Runs the measurements of bench/run.sh and prints the table. Expects a display (Xvfb)
# and a private Secret Service (scripts/with-test-keyring.sh) around it.
#   measure.sh BUILD_DIR
# BENCH_ROUNDS (default 10) measured rounds follow one warm-up round; in each round
# every subject runs once on each renderer, one after the other.
set -euo pipefail
build="$1"
bin="$build/bin"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
rounds="${BENCH_ROUNDS:-10}"
signin_rounds="${BENCH_SIGNIN_ROUNDS:-4}" # sign-ins per process: the first, then warm ones
work="$build/bench-results"
rm -rf "$work"
mkdir -p "$work"
# Every measured value, "renderer subject metric value", kept for a closer look.
results="$work/results.txt"
: >"$results"
load_before="$(cut -d' ' -f1-3 /proc/loadavg)"

# ---- the keychain: empty, or holding a stored sign-in -------------------------------
# QtKeychain keeps each entry as a Secret Service item with the attributes
# server=<service>, user=<key>, type=plaintext.
clear_keychain() { secret-tool clear server Ostrevin 2>/dev/null || true; }
declare -A stored=()
remember_sign_in() {
  local key
  for key in device_id access_token auth_user; do
    stored[$key]="$(secret-tool lookup server Ostrevin user "$key" 2>/dev/null || true)"
    [ -n "${stored[$key]}" ] || { echo "bench: the warm-up sign-in left no $key in the keychain" >&2; exit 1; }
  done
}
store_sign_in() {
  clear_keychain
  local key
  for key in device_id access_token auth_user; do
    printf '%s' "${stored[$key]}" | secret-tool store --label=Ostrevin xdg:schema org.qt.keychain server Ostrevin user "$key" type plaintext
  done
}

# ---- one run: renderer, subject, keychain state, then the command ------------------
port_free() { ! (exec 3<>/dev/tcp/127.0.0.1/7015) 2>/dev/null; }
run() {
  local renderer="$1" subject="$2" keychain="$3"
  shift 3
  case "$keychain" in
    empty) clear_keychain ;;
    signed-in) store_sign_in ;;
  esac
  if [ "$subject" = program_signin ]; then
    local waited=0
    until port_free; do
      ((waited++ < 60)) || { echo "bench: 127.0.0.1:7015 stays taken" >&2; return 1; }
      sleep 1
    done
  fi
  local env_=()
  [ "$renderer" = software ] && env_=(QT_QUICK_BACKEND=software)
  local output
  if ! output="$(env "${env_[@]}" timeout 90 "$bin/ostrevin_bench_launch" "$@" 2>>"$work/stderr")"; then
    # A failed run is reported and left out; the table shows how many runs it had.
    echo "bench: run failed: $renderer $subject:" >&2
    tail -n 5 "$work/stderr" >&2
    failures=$((failures + 1))
    return 0
  fi
  [ "$record" = 1 ] || return 0
  printf '%s\n' "$output" | awk -v r="$renderer" -v s="$subject" 'NF == 2 { print r, s, $1, $2 }' >>"$results"
}

one_round() {
  local renderer
  for renderer in default software; do
    run "$renderer" floor_first_frame none "$bin/ostrevin_bench_floor" first-frame
    run "$renderer" program_form empty "$bin/ostrevin_bench_host" form --idle
    run "$renderer" program_home signed-in "$bin/ostrevin_bench_host" home
    run "$renderer" floor_idle none "$bin/ostrevin_bench_floor" idle
    run "$renderer" floor_spinner none "$bin/ostrevin_bench_floor" spinner
    run "$renderer" program_splash signed-in "$bin/ostrevin_bench_host" splash
    run "$renderer" program_signin empty "$bin/ostrevin_bench_host" signin "$signin_rounds"
    if [ -n "${BENCH_EXTRA:-}" ]; then
      run "$renderer" floor_busy none "$bin/ostrevin_bench_floor" busy
    fi
  done
}

# Warm-up: fills the file caches and leaves a sign-in made by the program itself in
# the keychain, which the "stored sign-in" runs then start from.
record=0
failures=0
clear_keychain
run default warmup empty "$bin/ostrevin_bench_host" signin 2
remember_sign_in
failures=0
one_round
record=1
for ((i = 1; i <= rounds; i++)); do
  echo "bench: round $i of $rounds" >&2
  one_round
done
load_after="$(cut -d' ' -f1-3 /proc/loadavg)"

# ---- sizes of stripped copies --------------------------------------------------------
sizes="$work/sizes"
: >"$sizes"
for file in bin/pelmark_frontend lib/libApp.so lib/libOstrevinEmbedding.so lib/libostrevin_device_facts.so \
            lib/libostrevin_secure_store.so bin/ostrevin_bench_floor; do
  if strip -o "$work/stripped" "$build/$file" 2>/dev/null; then
    echo "$(basename "$file") $(stat -c %s "$work/stripped")" >>"$sizes"
  fi
done

# ---- the table ------------------------------------------------------------------------
{
  echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo) RAM"
  echo "date: $(date -u '+%Y-%m-%d %H:%M UTC'); load average before $load_before, after $load_after"
  echo "runs: $rounds interleaved rounds after one warm-up round; medians; sign-in: $signin_rounds sign-ins per process (the first, then warm); failed runs: $failures"
} >"$work/header"
sort -k1,1 -k2,2 -k3,3 -k4,4g "$results" | awk -f "$here/table.awk" -v header="$work/header" -v sizes="$sizes" \
  | tee "$work/table.md"
rm -f "$work/stripped"
