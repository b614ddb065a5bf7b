#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang and runs each for the given number
# of seconds (default 60), starting from the seeds in fuzz/corpus/<target>/. Inputs
# found along the way go to build/fuzz/corpus/<target>/, a crashing input to
# build/fuzz/crashes/<target>/ and the command stops with an error.
#   scripts/fuzz.sh [seconds-per-target] [target...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
shift || true
build="${OSTREVIN_FUZZ_BUILD:-$root/build/fuzz}"
targets=("$@")
((${#targets[@]})) || targets=(error_body response_decoding user_record token_expiry route_query validators)

"$root/scripts/install-deps.sh"
cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j"$(nproc)"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
failed=()
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t" crashes="$build/crashes/$t"
  mkdir -p "$corpus" "$crashes"
  echo "== fuzz_$t: ${seconds}s"
  # Up to 64 KiB per input: deep nesting in a body needs room. Found inputs go to the
  # first folder; the committed seeds stay as they are.
  if ! "$build/fuzz_$t" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" "$root/fuzz/corpus/$t" \
      2> "$build/fuzz_$t.log"; then
    failed+=("$t")
    grep -E "ERROR|SUMMARY|check failed|Test unit written" "$build/fuzz_$t.log" || tail -20 "$build/fuzz_$t.log"
  fi
  grep -E "^stat::number_of_executed_units|^#[0-9]+.*DONE" "$build/fuzz_$t.log" | tail -2 || true
done
if ((${#failed[@]})); then
  echo "fuzz: crashes in: ${failed[*]} (inputs under $build/crashes/)"
  exit 1
fi
echo "fuzz: ${#targets[@]} targets, ${seconds}s each, no crash"
