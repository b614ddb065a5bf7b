#!/usr/bin/env bash
# sign_refusal_test.sh SIGN_SCRIPT: off macOS the signing script refuses at once, says
# why, and ends with a failure, before it reads any argument or variable.
set -uo pipefail
said="$(OSTREVIN_SIGN_IDENTITY=x OSTREVIN_TEAM_ID=ABCDE12345 "$1" /nonexistent/pelmark_frontend.app 2>&1)"
status=$?
echo "exit status $status, said: $said"
[ "$status" -ne 0 ] || { echo "it ended with success"; exit 1; }
grep -q "refused: .*only on macOS; this machine runs $(uname -s)" <<<"$said" || { echo "it did not say why"; exit 1; }
