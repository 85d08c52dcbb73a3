#!/usr/bin/env bash
# tavlix.exe's settings check and start warnings under wine, from the runs the POSIX
# tavlix has too: --check reports the same problems as the POSIX tavlix --check for
# the same board and settings (0 with "No problem found." for a sound board, 1 and
# the same count for a broken one), and a board without an on-line list is warned
# about on standard error before --once prints it.
set -euo pipefail
export LC_ALL=C.UTF-8
source "$TAV_SOURCE/tests/e2e_lib/wine.sh"
source "$TAV_SOURCE/tests/e2e_lib/board.sh"

board=$(mktemp -d)
trap 'rm -rf "$board"' EXIT

source "$TAV_SOURCE/tests/e2e_lib/fail.sh"

# A board the monitor shows as meant: no problem.
online_list "Anna Berger" "" >"$board/ONLINE.PRO"
printf 'Liest Nachrichten\r\n' >"$board/USERDOES.1"
printf '%s\r\n' LINES=2 VISIBLE=2 TIMEX=73 TIMEY=25 NAMELENGTH1=20 ACTILENGTH1=30 \
  NAMELENGTH2=20 ACTILENGTH2=30 >"$board/TAVLIX.INI"
status=0
report=$(wine_run tavlix.exe --check "/S:$(windows_path "$board")" | tr -d '\r') || status=$?
[ "$status" = 0 ] || fail "--check of a sound board ends with $status: $report"
[ "$(tail -n 1 <<<"$report")" = "No problem found." ] || fail "--check says: $report"
head -n 1 <<<"$report" | grep -q '^TAVLIX --check: the settings and the board of' ||
  fail "the report has no heading: $report"

# A key read twice and a number that is none: the same problems as on POSIX.
printf 'LINES=2\r\nLINES=3\r\nDELAY=soon\r\n' >"$board/TAVLIX.INI"
status=0
report=$(wine_run tavlix.exe --check "/S:$(windows_path "$board")" | tr -d '\r') || status=$?
[ "$status" = 1 ] || fail "--check of a broken setup ends with $status, not 1: $report"
posix_status=0
posix=$("$TAV_BIN/tavlix" --check --system-dir "$board") || posix_status=$?
[ "$posix_status" = 1 ] || fail "the POSIX --check ends with $posix_status"
[ "$(tail -n 1 <<<"$report")" = "$(tail -n 1 <<<"$posix")" ] ||
  fail "tavlix.exe says '$(tail -n 1 <<<"$report")', tavlix '$(tail -n 1 <<<"$posix")'"
for key in LINES DELAY; do
  grep -q "TAVLIX.INI:[0-9]*: $key: " <<<"$report" || fail "no finding about $key: $report"
done

# No on-line list: a warning, and the board printed all the same.
rm "$board/ONLINE.PRO"
warnings=$(wine_run tavlix.exe --once "/S:$(windows_path "$board")" 2>&1 >/dev/null | tr -d '\r')
grep -q '^TAVLIX: warning: .*ONLINE.PRO: no on-line list here; every node shows as free ("No User OnLine")$' <<<"$warnings" ||
  fail "no warning about the missing on-line list: '$warnings'"
echo "PASS"
