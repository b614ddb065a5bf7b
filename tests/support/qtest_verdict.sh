#!/usr/bin/env bash
# Runs a Qt Test program (behind the wrapper commands before it, if any) and exits 77,
# which CTest reports as "skipped", when the run passed but skipped a function: Qt Test
# itself exits 0 after a QSKIP. Any other status passes through unchanged, so a failure,
# a crash or a sanitizer report is never turned into a skip.
# Usage: qtest_verdict.sh [WRAPPER...] TEST_PROGRAM
set -uo pipefail
log=$(mktemp /tmp/ostrevin-qtest.XXXXXX)
trap 'rm -f "$log"' EXIT
"$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
# Qt Test's last line: "Totals: 3 passed, 0 failed, 1 skipped, 0 blacklisted, 12ms".
if [ "$status" -eq 0 ] && grep -Eq '^Totals: .*, [1-9][0-9]* skipped,' "$log"; then
  exit 77
fi
exit "$status"
