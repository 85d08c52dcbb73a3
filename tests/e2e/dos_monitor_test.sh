#!/usr/bin/env bash
# The DOS programs on a shared board, in one DOSBox run: TAVSET.COM and TAVFAKE.COM
# write activity files, TAVLIX.COM draws its first screen into a file (standard output
# redirected, Enter as the only key from a redirected standard input), and IDLEKIND.COM
# reports the multitasker DOSBox looks like and gives the time slice back. Then the
# POSIX monitor draws its first screen of the same board and tavlix.ini; both streams,
# rendered by tmux, show the same screen apart from the clock.
set -euo pipefail
export LC_ALL=C.UTF-8
source "$TAV_SOURCE/tests/e2e_lib/board.sh"
source "$TAV_SOURCE/tests/e2e_lib/dos_programs.sh"
source "$TAV_SOURCE/tests/e2e_lib/tmux.sh"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
dos_copy_programs "$dir"
board=$dir/BOARD
mkdir "$board"

source "$TAV_SOURCE/tests/e2e_lib/fail.sh"

# Five nodes; nodes 2 and 4 are free.
online_list "Anna Berger" "" $'J\x81rgen M\x81ller' "" "Emil Faber" >"$board/ONLINE.PRO"
printf 'Old activity of node one, longer than the new one\r\n' >"$board/USERDOES.1"
printf 'L\x84dt Datei\r\n' >"$board/USERDOES.3"
printf 'Wartet\r\nNiemand\r\n' >"$board/USERDOES.5"

# Display line n at row n + 2; the clock at the top right; activities in yellow; the
# caller on node 3 disguised: his name in code page 437, as a DOS editor writes it, the
# name shown instead in UTF-8, as an editor on Linux adds it (each line is read as it
# is written). The activities' keys come after 40 KB of comments, far into the 64 KB
# of the file that TAVLIX.COM reads, some in small letters and with blanks; then a key
# given again (the first one counts) and entries behind comment marks, which are none.
{
  printf 'LINES=5\r\nVISIBLE=5\r\nDELAY=50\r\nTIMEX=70\r\nTIMEY=1\r\nTIMECOLOR=11\r\n'
  printf 'HIDEUSER=J\x81rgen M\x81ller\r\nHIDENAME=G\xC3\xA4st\r\n'
  for n in 1 2 3 4 5; do
    printf 'NODEX%d=2\r\nNODEY%d=%d\r\nNAMEX%d=6\r\nNAMEY%d=%d\r\nNAMELENGTH%d=20\r\n' \
      "$n" "$n" $((n + 2)) "$n" "$n" $((n + 2)) "$n"
  done
  for ((i = 0; i < 1000; i++)); do printf '; %036d\r\n' "$i"; done
  for n in 1 2 3 4; do
    printf 'ACTIX%d=30\r\nACTIY%d=%d\r\nACTICOLOR%d=14\r\nACTILENGTH%d=30\r\n' \
      "$n" "$n" $((n + 2)) "$n" "$n"
  done
  printf 'actix5=30\r\n\tActiY5 =7\r\n  acticolor5 = 14\r\nACTILENGTH5=30\r\n'
  printf 'TIMECOLOR=12\r\nNAMEX2=40\r\n; NAMEX1=40\r\n#NODEX3=40\r\n'
} >"$board/TAVLIX.INI"
printf '\r' >"$dir/ENTER.TXT"

printf '%s\r\n' \
  'SET PROBOARD=C:\BOARD' \
  'TAVSET /N:1 Liest die Zeitung' \
  'TAVFAKE 2 "Fake Zwei" Wartet lange' \
  'TAVLIX < ENTER.TXT > SCREEN.ANS' \
  'IDLEKIND > IDLE.TXT' >"$dir/TEST.BAT"
dos_level_lines TAVLIX >>"$dir/TEST.BAT"
# Calls it refuses, with ERRORLEVEL 2, before it draws anything.
printf 'TAVLIX /BOGUS > BOGUS.OUT\r\n' >>"$dir/TEST.BAT"
dos_level_lines BOGUS >>"$dir/TEST.BAT"
printf 'TAVLIX /S:C:\\NOWHERE > NOWHERE.OUT\r\n' >>"$dir/TEST.BAT"
dos_level_lines NOWHERE >>"$dir/TEST.BAT"
DOSBOX_OPENS=$dir/opens dosbox_run "$dir" TEST.BAT 60

dos_expect_file "$board/USERDOES.1" 'Liest die Zeitung\r\n' "TAVSET.COM's file"
dos_expect_file "$board/USERDOES.2" 'Wartet lange\r\nFake Zwei\r\n' "TAVFAKE.COM's file"
dos_expect_file "$dir/TAVLIX.LVL" '0\r\n' "TAVLIX.COM's ERRORLEVEL"
[ -s "$dir/SCREEN.ANS" ] || fail "TAVLIX.COM wrote no screen"
# The monitor's start-up reads TAVLIX.INI once, in one pass over its lines.
ini_opens=$(grep -c 'BOARD/TAVLIX.INI' "$dir/opens" || true)
[ "$ini_opens" = 1 ] || fail "TAVLIX.COM opened TAVLIX.INI $ini_opens times"
for refused in BOGUS NOWHERE; do
  dos_expect_file "$dir/$refused.LVL" '2\r\n' "TAVLIX.COM's ERRORLEVEL for $refused"
  dos_expect_file "$dir/$refused.OUT" '' "TAVLIX.COM's screen for $refused"
done

# Whatever DOSBox answers the detectors is written down here; the release calls must
# come back, so the line after them is there.
echo "DOSBox looks like multitasker $(head -n 1 "$dir/IDLE.TXT" | tr -d '\r')"
grep -q '^kind [0-4]' "$dir/IDLE.TXT" || fail "IDLEKIND.COM printed no kind"
grep -q '^released 100 times' "$dir/IDLE.TXT" || fail "the release calls did not come back"

"$TAV_BIN/tavlix" --system-dir "$board" --charset cp437 <"$dir/ENTER.TXT" >"$dir/posix.ans" ||
  fail "the POSIX monitor failed"

# Renders each stream on a cleared 80x25 screen; the clock is masked afterwards.
printf '%s\n' \
  'printf "\033[H\033[2J"; iconv -f CP437 -t UTF-8 "$1"; printf "\033[0m\033[25;1HSHOWN 1"; read x' \
  'printf "\033[H\033[2J"; iconv -f CP437 -t UTF-8 "$2"; printf "\033[0m\033[25;1HSHOWN 2"; read x' \
  >"$dir/render.sh"
tmux_start "sh '$dir/render.sh' '$dir/SCREEN.ANS' '$dir/posix.ans'"
# The clock masked, the line of the marker dropped.
mask_clock() { sed -E -e 's/[0-9]{2}:[0-9]{2}:[0-9]{2}/hh:mm:ss/' -e '/SHOWN [12]/d'; }
tmux_wait_for '^SHOWN 1' 10
dos_screen=$(tmux_capture -e | mask_clock)
dos_text=$(tmux_capture)
tmux_send Enter
tmux_wait_for '^SHOWN 2' 10
posix_screen=$(tmux_capture -e | mask_clock)

for expected in 'Anna Berger' 'Liest die Zeitung' 'Fake Zwei' 'Wartet lange' 'Gäst' \
  'Lädt Datei' 'Emil Faber' '[0-9]{2}:[0-9]{2}:[0-9]{2}'; do
  grep -Eq "$expected" <<<"$dos_text" || fail "TAVLIX.COM's screen lacks \"$expected\": $dos_text"
done
if [ "$dos_screen" != "$posix_screen" ]; then
  diff <(printf '%s\n' "$dos_screen") <(printf '%s\n' "$posix_screen") | cat -v >&2 || true
  fail "TAVLIX.COM's first screen differs from the POSIX monitor's"
fi
