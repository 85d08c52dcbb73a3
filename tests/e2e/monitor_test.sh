#!/usr/bin/env bash
# tavlix in a real terminal: an interactive shell in an 80x25 tmux pane runs it on a
# small board whose tavlix.ini moves the fields and has more nodes (LINES) than display
# lines (VISIBLE). Checked: the first screen (places, CP437 letters as UTF-8 glyphs,
# colours, what was on the screen before stays), a change written from outside shows
# at the next refresh, cursor keys and "2"/"8" scroll within their limits, Ctrl-Z and
# fg (every field drawn again), and that Esc and Ctrl-C end it with the terminal
# settings as they were and the shell going on under the board; the start warnings
# written again under the board when it ends; input that has ended is no key (a wall
# display).
set -euo pipefail
export LC_ALL=C.UTF-8
source "$TAV_SOURCE/tests/e2e_lib/board.sh"
source "$TAV_SOURCE/tests/e2e_lib/tmux.sh"

board=$(mktemp -d)
trap 'rm -rf "$board"' EXIT

scrolling_board "$board"

printf '#!/bin/sh\nexec "%s/tavlix" --system-dir "%s" --charset utf8\n' "$TAV_BIN" "$board" \
  >"$board/monitor"
chmod +x "$board/monitor"

source "$TAV_SOURCE/tests/e2e_lib/fail.sh"
fail_details() { tmux_capture; }

clock='[0-2][0-9]:[0-5][0-9]:[0-5][0-9]'

# Waits until display line 1 (row 4) shows node NUMBER with NAME.
wait_top_node() {
  tmux_wait_line 4 "^   $1   $2" 5 || fail "display line 1 does not show node $1"
}

tmux_start "cd '$board' && env -i HOME='$board' HISTFILE=/dev/null PATH=/usr/bin:/bin TERM=xterm-256color \
  LANG=C.UTF-8 PS1='$ ' bash --norc --noprofile -i"
tmux_wait_for '^\$' 5

# First screen.
tmux_type "stty -a >before; clear; echo 'before the monitor'; ./monitor; echo \"status \$?\""
tmux_send Enter
tmux_wait_for 'Liest Nachrichten' 5
tmux_expect_at 1 1 "before the monitor"
tmux_wait_line 1 '^before the monitor {41}[0-2][0-9]:[0-5][0-9]:[0-5][0-9]$' 3 || fail "no clock at column 60"
tmux_expect_at 4 3 " 1   Anna Berger           Aktivität im Forum"
tmux_expect_at 5 3 " 2   Fake Fünf             Wartet"
tmux_expect_at 6 3 " 3   Carl Dorn             Liest Nachrichten"
[ -z "$(tmux_capture | sed -n 7p)" ] || fail "more than VISIBLE display lines"
[[ "$(tmux_capture -e | sed -n 4p)" == *$'\e[33m'* ]] || fail "the activity is not yellow"

# A change from outside shows at the next refresh.
printf 'Neu: Gr\x81\xe1e\r\n' >"$board/USERDOES.3.new"
mv "$board/USERDOES.3.new" "$board/USERDOES.3"
tmux_wait_line 6 '^   3   Carl Dorn +Neu: Grüße' 3 || fail "the new activity does not show"

# Scrolling: down to the last node on the last line and no further, up to node 1.
tmux_send Down
wait_top_node 2 "Fake Fünf"
tmux_send 2
wait_top_node 3 "Carl Dorn"
tmux_expect_at 6 3 " 5   Emil Faber            Spielt"
tmux_send Down 8  # the first is beyond the last node and changes nothing
wait_top_node 2 "Fake Fünf"
tmux_send Up
wait_top_node 1 "Anna Berger"
tmux_send Up 2  # the first is beyond node 1 and changes nothing
wait_top_node 2 "Fake Fünf"

# Ctrl-Z gives the shell its terminal back; fg resumes in raw mode and draws every
# field again on the cleared screen.
tmux_send C-z
tmux_wait_for 'Stopped' 5 || fail "Ctrl-Z did not stop the monitor"
tmux_type "stty -a >stopped; clear; fg; echo \"status \$?\""
tmux_send Enter
tmux_wait_line 1 '[0-2][0-9]:[0-5][0-9]:[0-5][0-9]$' 5 || fail "the monitor did not go on"
tmux_wait_line 6 '^   4   Dora Eck +Lädt Datei' 5 || fail "fg did not bring every field back"
tmux_expect_at 4 3 " 2   Fake Fünf             Wartet"
tmux_send 8
wait_top_node 1 "Anna Berger"

# Esc alone ends it.
tmux_send Escape
tmux_wait_for 'status 0$' 5 || fail "Esc did not end the monitor with status 0"
# The shell goes on at the start of the row under the lowest field, the board intact.
tmux_wait_line 7 '^status 0$' 1 || fail "the shell did not go on under the board"
tmux_expect_at 6 3 " 3   Carl Dorn             Neu: Grüße"
tmux_type "stty -a >after; clear; echo 'second run'; ./monitor"
tmux_send Enter
tmux_wait_line 1 '^second run' 5
tmux_wait_line 4 'Anna Berger' 5
tmux_send C-c
# Under the board too; bash adds a line end after a job that Ctrl-C ended.
tmux_wait_line 8 '^\$' 5 || fail "Ctrl-C did not end the monitor, or not under the board"
tmux_expect_at 6 3 " 3   Carl Dorn             Neu: Grüße"
tmux_type "s=\$?; stty -a >after-interrupt; echo \"status \$s\""
tmux_send Enter
tmux_wait_for 'status 130$' 5 || fail "Ctrl-C did not end the monitor by its signal"

# A board without ONLINE.PRO, in a directory whose name holds an escape byte: the
# warning, painted over by the fields at the start, is written again after Enter,
# under the board and above the prompt, the escape shown as "?".
empty_board="$board/no"$'\e'"list"
mkdir "$empty_board"
printf 'TIMEY=3\r\n' >"$empty_board/tavlix.ini"
tmux_type "clear; '$TAV_BIN/tavlix' --system-dir \"\$(printf 'no\\033list')\" --charset utf8"
tmux_send Enter
tmux_wait_line 3 "^$clock" 5 || fail "the monitor did not start on the board without a list"
tmux_send Enter
# The warning is wider than the terminal: its end stands on the next row.
tmux_wait_line 4 '^tavlix: warning: no\?list/ONLINE\.PRO: no on-line list here; every node shows as' 5 ||
  fail "the warning does not stand under the board after the run"
tmux_wait_line 5 '^ree \("No User OnLine"\)$' 1 || fail "the warning's end is not under its start"
# The board's problems (no list, the default layout's overlaps) end the run with one
# line that points to --check.
tmux_wait_line 6 '^tavlix: the settings or the board have [0-9]+ problems: tavlix --check names them$' 1 ||
  fail "the run does not end with the pointer to --check"
tmux_wait_line 7 '^\$' 1 || fail "the prompt does not stand under the warning"
tmux_expect_at 1 1 " 1"
tmux_expect_at 1 5 "No User OnLine"

# A wall display from a script: input that is no terminal ends at once, and the board
# stays until a signal ends the monitor.
tmux_type "clear; ./monitor </dev/null"
tmux_send Enter
tmux_wait_line 4 'Anna Berger' 5 || fail "the monitor did not start with input from /dev/null"
sleep 0.5  # more than two refreshes
tmux_capture | grep -q '^\$' && fail "the end of /dev/null ended the monitor"
tmux_send C-c
tmux_wait_for '^\$ *$' 5 || fail "Ctrl-C did not end the wall display"
[ "$(tmux_cmd display-message -p -t "$TMUX_PANE_TARGET" '#{cursor_flag}')" = 1 ] ||
  fail "the wall display left the cursor hidden"

for settings in stopped after after-interrupt; do
  diff "$board/before" "$board/$settings" >&2 ||
    fail "terminal settings differ from those before the monitor ($settings)"
done
echo "monitor end-to-end: passed"
