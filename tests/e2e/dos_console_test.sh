#!/usr/bin/env bash
# TAVLIX.COM on DOSBox's own screen: drawn through the video BIOS with its colours,
# and read back from video memory by SCRDUMP.COM. Its first screen shows the same text
# as the POSIX monitor's on the same board, each field in the attribute tavlix.ini
# gives it. Then keys typed into the BIOS keyboard buffer (KEYSTUFF.COM): cursor down,
# an extended key that goes through the key handler, scrolls one node; Enter ends. The
# same as a caller's bytes (ESC [ B, CR) on redirected standard input. Fields that run
# past the right edge, on the last row too, are cut there: nothing wraps or scrolls.
# What runs after it starts under the board, after Ctrl-Break and Ctrl-C too.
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

online_list "Anna Berger" "Bert Clausen" $'J\x81rgen M\x81ller' "" "Emil Faber" \
  >"$board/ONLINE.PRO"
printf 'Liest die Zeitung\r\n' >"$board/USERDOES.1"
printf 'L\x84dt Datei\r\n' >"$board/USERDOES.3"
printf 'Wartet\r\nFake Vier\r\n' >"$board/USERDOES.4"

# Three display lines of five nodes at rows 3 to 5; each field its own colour.
{
  printf 'LINES=5\r\nVISIBLE=3\r\nDELAY=50\r\nTIMEX=70\r\nTIMEY=1\r\nTIMECOLOR=11\r\n'
  for n in 1 2 3; do
    printf 'NODEX%d=2\r\nNODEY%d=%d\r\nNODECOLOR%d=15\r\n' "$n" "$n" $((n + 2)) "$n"
    printf 'NAMEX%d=6\r\nNAMEY%d=%d\r\nNAMECOLOR%d=10\r\nNAMELENGTH%d=20\r\n' \
      "$n" "$n" $((n + 2)) "$n" "$n"
    printf 'ACTIX%d=30\r\nACTIY%d=%d\r\nACTICOLOR%d=30\r\nACTILENGTH%d=30\r\n' \
      "$n" "$n" $((n + 2)) "$n" "$n"
  done
} >"$board/TAVLIX.INI"
# Fields that reach and pass the right edge: an activity on row 3, the clock ending in
# the last column of row 24, a name on the last row.
mkdir "$dir/EDGE"
{
  printf 'LINES=5\r\nVISIBLE=2\r\nDELAY=50\r\nTIMEX=73\r\nTIMEY=24\r\n'
  printf 'NODEY1=3\r\nNAMEY1=3\r\nACTIX1=70\r\nACTIY1=3\r\nACTILENGTH1=30\r\n'
  printf 'NODEY2=25\r\nNAMEX2=70\r\nNAMEY2=25\r\nNAMELENGTH2=20\r\nACTIX2=1\r\nACTIY2=23\r\n'
} >"$dir/EDGE/TAVLIX.INI"
printf '\r' >"$dir/ENTER.TXT"
printf '\033[B\r' >"$dir/DOWN.TXT"
printf '' >"$dir/NOKEYS.TXT"

printf '%s\r\n' \
  '@ECHO OFF' \
  'SET PROBOARD=C:\BOARD' \
  'CLS' \
  'TAVLIX < ENTER.TXT' \
  'SCRDUMP > FIRST.BIN' \
  'CLS' \
  'KEYSTUFF DOWN ENTER' \
  'TAVLIX' \
  'ECHO Under the board' \
  'SCRDUMP > SCROLLED.BIN' \
  'CLS' \
  'TAVLIX < DOWN.TXT' \
  'SCRDUMP > REMOTE.BIN' \
  'CLS' \
  'TAVLIX /C:C:\EDGE < ENTER.TXT' \
  'SCRDUMP > EDGE.BIN' \
  'CLS' \
  'KEYSTUFF DOWN BREAK' \
  'TAVLIX < NOKEYS.TXT' \
  'ECHO Under the board' \
  'SCRDUMP > BREAK.BIN' \
  'CLS' \
  'BREAK ON' \
  'KEYSTUFF CTRLC' \
  'TAVLIX' \
  'ECHO Under the board' \
  'SCRDUMP > CTRLC.BIN' \
  'BREAK OFF' >"$dir/TEST.BAT"
dosbox_run "$dir" TEST.BAT 60

# The screen text of a dump (character bytes in code page 437), row by row, trailing
# blanks removed.
dump_text() {
  od -An -v -tu1 -w160 "$1" | awk '{ line = ""; for (i = 1; i <= NF; i += 2) line = line sprintf("%c", $i); print line }' |
    iconv -f CP437 -t UTF-8 | sed -E 's/ +$//'
}
# The attribute byte of the cell at COLUMN, ROW (from 1) of a dump.
dump_attribute() {
  od -An -v -tu1 -j $((($3 - 1) * 160 + ($2 - 1) * 2 + 1)) -N 1 "$1" | tr -d ' '
}

[ "$(stat -c %s "$dir/FIRST.BIN")" = 4000 ] || fail "SCRDUMP.COM wrote no screen"
dos_text=$(dump_text "$dir/FIRST.BIN" | sed -E 's/[0-9]{2}:[0-9]{2}:[0-9]{2}/hh:mm:ss/')

# The POSIX monitor's first screen, from a cleared tmux pane.
tmux_start "printf '\033[H\033[2J'; '$TAV_BIN/tavlix' --system-dir '$board' --charset utf8 <'$dir/ENTER.TXT'; printf '\033[25;1HSHOWN'; read x"
tmux_wait_for '^SHOWN' 10
posix_text=$(tmux_capture | sed -E -e 's/[0-9]{2}:[0-9]{2}:[0-9]{2}/hh:mm:ss/' -e '/^SHOWN/d' -e 's/ +$//')
# Empty lines at the bottom do not count: tmux leaves them out.
drop_bottom_blanks() { printf '%s\n' "$1" | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'; }
if [ "$(drop_bottom_blanks "$dos_text")" != "$(drop_bottom_blanks "$posix_text")" ]; then
  diff <(printf '%s\n' "$dos_text") <(printf '%s\n' "$posix_text") >&2 || true
  fail "TAVLIX.COM's screen text differs from the POSIX monitor's"
fi
grep -q 'Anna Berger' <<<"$dos_text" || fail "no names on TAVLIX.COM's screen: $dos_text"

# field | column | row | attribute
cells=(
  "clock|70|1|11"
  "node number|2|3|15"
  "name|6|3|10"
  "activity (yellow on blue)|30|3|30"
  "last line's activity|30|5|30"
)
for cell in "${cells[@]}"; do
  IFS='|' read -r field column row attribute <<<"$cell"
  actual=$(dump_attribute "$dir/FIRST.BIN" "$column" "$row")
  [ "$actual" = "$attribute" ] || fail "the $field at $column,$row has attribute $actual, not $attribute"
done

# The fields at the edges, cut there; the rows below row 3 and above the clock stay
# empty (a wrap would fill row 4, a scroll would move everything up).
# row | what it shows (extended regex over the whole row)
edge_rows=(
  "1|^$"
  "3|^ 1  Anna Berger +Liest die Z$"
  "4|^$"
  "22|^$"
  "23|^zur Zeit keine Info$"
  "24|^ {72}[0-9]{2}:[0-9]{2}:[0-9]{2}$"
  "25|^ 2 {67}Bert Clause$"
)
edge=$(dump_text "$dir/EDGE.BIN")
for edge_row in "${edge_rows[@]}"; do
  IFS='|' read -r row expected <<<"$edge_row"
  line=$(sed -n "${row}p" <<<"$edge")
  grep -Eq "$expected" <<<"$line" || fail "EDGE: row $row shows '$line'; the screen: $edge"
done

# After cursor down, a local key or a caller's ANSI sequence on redirected input, the
# three lines show nodes 2 to 4 (node 4 free, with its fake user); Enter ended the run,
# leaving the cursor at the start of the row under the lowest field.
for dump in SCROLLED REMOTE; do
  scrolled=$(dump_text "$dir/$dump.BIN")
  for expected in '^ +2 +Bert Clausen +zur Zeit keine Info' '^ +3 +Jürgen Müller +Lädt Datei' \
    '^ +4 +Fake Vier +Wartet'; do
    grep -Eq "$expected" <<<"$scrolled" || fail "$dump: no line matches '$expected': $scrolled"
  done
done
[ "$(dump_text "$dir/SCROLLED.BIN" | sed -n 6p)" = "Under the board" ] ||
  fail "what came after TAVLIX.COM is not at the start of row 6: $(dump_text "$dir/SCROLLED.BIN")"

# Once its redirected input has ended, the monitor keeps showing the board and takes
# the keyboard's keys: cursor down scrolls, Ctrl-Break ends the run. Ctrl-C ends it
# too, under BREAK ON (where a DOS that checks at each of its calls finds it first,
# the monitor's INT 23h handler only notes it). Either way the monitor ends its own
# way, the cursor at the start of the row under the board.
# dump | a line it shows
ended=(
  "BREAK|^ +2 +Bert Clausen +zur Zeit keine Info"
  "CTRLC|^ +1 +Anna Berger +Liest die Zeitung"
)
for end in "${ended[@]}"; do
  IFS='|' read -r dump expected <<<"$end"
  screen=$(dump_text "$dir/$dump.BIN")
  grep -Eq "$expected" <<<"$screen" || fail "$dump: no line matches '$expected': $screen"
  [ "$(sed -n 6p <<<"$screen")" = "Under the board" ] ||
    fail "$dump: what came after TAVLIX.COM is not at the start of row 6: $screen"
done
