# Sourced by the tests that start the real program from a shell script: a work folder
# ($work, removed at exit) for its logs, processes in the array `pids` ended at exit,
# fail (prints the logs' tails) and wait_for (polls a condition up to a deadline).
work="$(mktemp -d)"
pids=()
_end_script_work() {
  local pid
  for pid in "${pids[@]}"; do kill -CONT "$pid" 2>/dev/null || true; kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap _end_script_work EXIT
fail() { echo "FAIL: $*"; for f in "$work"/*.log; do echo "--- $f"; tail -20 "$f"; done; exit 1; }
wait_for() { # condition, seconds
  local deadline=$((SECONDS + $2))
  until eval "$1"; do ((SECONDS < deadline)) || return 1; sleep 0.2; done
}
