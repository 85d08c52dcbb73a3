#!/usr/bin/env bash
# The DOSBox helper runs a batch file headless and writes through to the mounted
# directory, and a batch that never ends is stopped within its time bound.
set -euo pipefail
source "$TAV_SOURCE/tests/e2e_lib/dosbox.sh"
source "$TAV_SOURCE/tests/e2e_lib/fail.sh"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

printf 'ECHO ran> RAN.TXT\r\n' >"$dir/RUN.BAT"
dosbox_run "$dir" RUN.BAT 30
[ "$(cat "$dir/RAN.TXT")" = $'ran\r' ] || fail "batch output missing"

printf ':again\r\nGOTO again\r\n' >"$dir/HANG.BAT"
status=0
dosbox_run "$dir" HANG.BAT 2 || status=$?
[ "$status" -ne 0 ] || fail "a hanging batch reported success"
