#!/usr/bin/env bash
# tavlix --check as a new sysop meets it: the starter settings file passes on the demo
# board (also saved as UTF-8), and draws a screen with the clock on a row of its own
# and every field at its place; a file that holds the usual mistakes gets each of its
# lines named, with exit status 1.
set -euo pipefail
source "$TAV_SOURCE/tests/e2e_lib/fail.sh"
fail_details() { [ ! -f "$work/out" ] || cat "$work/out"; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tavlix=$TAV_BIN/tavlix
starter=$TAV_SOURCE/examples/TAVLIX.INI

# The report of a check into $work/out, and with its lines joined (a long path wraps
# them) into $work/flat; its exit status into $status.
check() {
  status=0
  "$tavlix" --check "$@" >"$work/out" || status=$?
  tr -s ' \n' '  ' <"$work/out" >"$work/flat"
}
said() {
  grep -qF -- "$1" "$work/flat" || fail "not said: $1"
}

"$TAV_BIN/tavsim" --board "$work/board" --events 0
mkdir "$work/starter" "$work/utf8" "$work/mistakes"

# The demo board's own settings and the starter file pass.
check --system-dir "$work/board"
[ "$status" = 0 ] || fail "the demo board's own settings do not pass"
cp "$starter" "$work/starter/TAVLIX.INI"
check --system-dir "$work/board" --config-dir "$work/starter"
[ "$status" = 0 ] || fail "the starter file does not pass on the demo board"
said "read as code page 437"
said "No problem found."

# The starter file as an editor on Linux saves it: read as UTF-8, still clean.
iconv -f CP437 -t UTF-8 "$starter" | sed 's/^;HIDEUSER=/HIDEUSER=/' >"$work/utf8/tavlix.ini"
check --system-dir "$work/board" --config-dir "$work/utf8"
[ "$status" = 0 ] || fail "the starter file in UTF-8 does not pass"
said "read as UTF-8"
said "iconv -f UTF-8 -t CP437"
# ... and its HIDEUSER disguises the demo's Heinz Krämer, whose name is CP437 on the board.
"$TAV_BIN/tavset" --system-dir "$work/board" --node 3 Reading >/dev/null
printf 'Heinz Kr\x84mer' | dd of="$work/board/ONLINE.PRO" bs=1 seek=128 conv=notrunc status=none
printf '\0' | dd of="$work/board/ONLINE.PRO" bs=1 seek=140 conv=notrunc status=none
printf 'HIDENAME=Guest\r\n' >>"$work/utf8/tavlix.ini"
snapshot=$("$tavlix" --once --system-dir "$work/board" --config-dir "$work/utf8")
grep -q $'^3\tGuest\t' <<<"$snapshot" ||
  fail "the UTF-8 settings file does not disguise its user"

# Each mistake on its own line; each line is named with its key.
printf '%s\r\n' \
  "VISIBLE=three" \
  "TIMECOLOR=yellow" \
  "DELAY=60000" \
  "NAMELENGHT1=20" \
  "DELAY=500" \
  "LOGKEY1=CONNECT" \
  "LOGMSG1=Online: %l" \
  "LOGKEY3=RING" \
  "LOGMSG3=Rings" \
  "LOGSIZE=-1" \
  "LOGFILE1=$work/none/NODE1.LOG" \
  "TIMEY=2" \
  "TIMEX=90" \
  "HIDEUSER=Heinz Kr$(printf '\xc3\xa4')mer-Schmidt-Huber-Meyer-Mueller-Lang" \
  "LINES 12" >"$work/mistakes/tavlix.ini"
check --system-dir "$work/board" --config-dir "$work/mistakes"
[ "$status" = 1 ] || fail "status $status, not 1"
ini=$work/mistakes/tavlix.ini
for expected in "1: VISIBLE: the value is not a number" "2: TIMECOLOR: the colour is not a number" \
  "3: DELAY: the value \"60000\"" "4: NAMELENGHT1: no such key" "5: DELAY: the key is given again" \
  "8: LOGKEY3: the pairs stop" "9: LOGMSG3: the pairs stop" "10: LOGSIZE: LOGSIZE is -1" \
  "11: LOGFILE1: the log" \
  "13: TIMEX: column 90 is beyond" "14: HIDEUSER: the value is" "15: this line is no KEY=value"; do
  said "$ini:$expected"
done
said "mend: did you mean NAMELENGTH1?"
said "it wraps to -5536"

# Colours and places of display lines, with the lines there to be read.
printf '%s\r\n' "VISIBLE=2" "NODECOLOR1=17" "NAMEX2=45" "NAMELENGTH2=20" >"$ini"
check --system-dir "$work/board" --config-dir "$work/mistakes"
[ "$status" = 1 ] || fail "status $status, not 1"
for expected in "$ini:2: NODECOLOR1: colour 17 is blue on blue" \
  "$ini:3: NAMEX2: the activity of line 2 (row 2, columns 40-118) overlaps the name of line 2" \
  "ACTILENGTH1 (not in the file): ACTILENGTH is not set for lines 1-2" \
  "TIMEX (not in the file): the clock (row 1, columns 1-8) overlaps the node number of line 1"; do
  said "$expected"
done

# The starter file on the live demo board: the clock alone on row 1, each display line
# on its row with the node number at column 2, the name at 5 and the activity at 36.
source "$TAV_SOURCE/tests/e2e_lib/tmux.sh"
"$TAV_BIN/tavsim" --board "$work/board" --rate 50 &
simulator=$!
trap 'kill $simulator 2>/dev/null || true; rm -rf "$work"' EXIT
tmux_start "clear; $tavlix --system-dir $work/board --config-dir $work/starter"
tmux_wait_line 1 '^ {72}[0-2][0-9]:[0-5][0-9]:[0-5][0-9]$'
tmux_wait_line 3 '^  1 '
sleep 2
screen=$(tmux_capture)
# Characters, not bytes: a caller's name may hold an umlaut.
export LC_ALL=C.UTF-8
for row in 3 4 5 6 7 8 9 10; do
  line=$(sed -n "${row}p" <<<"$screen")
  node=$((row - 2))
  [[ "$line" =~ ^\ [\ 1-9][0-9]\ .{30}\ .{0,44}$ ]] && [ "${line:1:2}" = "$(printf '%2d' "$node")" ] ||
    fail "row $row is not one display line: '$line'
$screen"
done
[ -z "$(sed -n '2p;11,24p' <<<"$screen" | tr -d ' ')" ] ||
  fail "a field stands outside its rows:
$screen"
tmux_send Escape
tmux_wait_exit >/dev/null

# In a terminal the fields are judged against its size: the starter's clock moved to
# column 90 fits a window of 100 columns, and not the 80x25 of a report to a file.
sed 's/^TIMEX=73/TIMEX=90/' "$starter" >"$ini"
tmux_stop
tmux_start -x 100 -y 30 "$tavlix --check --system-dir $work/board --config-dir $work/mistakes"
tmux_wait_for "100x30"
tmux_wait_for "^No problem found\.$"
[ "$(tmux_wait_exit 10)" = 0 ]
check --system-dir "$work/board" --config-dir "$work/mistakes"
[ "$status" = 1 ] || fail "status $status, not 1"
said "TIMEX: column 90 is beyond the screen's 80 columns"
