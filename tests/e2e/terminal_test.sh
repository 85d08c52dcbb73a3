#!/usr/bin/env bash
# tavlix in the terminals a sysop really has: a C locale (8-bit names shown as ASCII,
# never as controls), a window that changes its size (the clock on the last row never
# scrolls the screen, no old line stays, fields reach the new edges), Ctrl-L and Ctrl-Z
# with fg on a cleared screen, the cursor hidden and cursor-key mode left as found,
# signals that were ignored or that end the process, Ctrl-Z without job control, and
# TERM=dumb.
set -euo pipefail
source "$TAV_SOURCE/tests/e2e_lib/board.sh"
source "$TAV_SOURCE/tests/e2e_lib/tmux.sh"

board=$(mktemp -d)
trap 'rm -rf "$board"' EXIT

# Four nodes, three display lines; node 1's name holds an 8-bit CSI (0x9B) that would
# clear the screen and an OSC (0x9D) that would set the title on an 8-bit terminal.
online_list $'Evil\x9b2J\x9d0;pwned\x07 M\x81ller' "Bert Berger" "Carl Dorn" "Dora Eck" \
  >"$board/ONLINE.PRO"
printf 'L\x84dt \xc4\xc4 Datei\r\n' >"$board/USERDOES.1"
printf 'Liest Nachrichten\r\n' >"$board/USERDOES.2"
printf 'Spielt eine Runde Schach gegen den Sysop\r\n' >"$board/USERDOES.3"
printf 'Chattet\r\n' >"$board/USERDOES.4"
# Display line n at row n + 2; node 3's activity starts at column 75 and is 30 long,
# so an 80-column terminal cuts it. The clock is on row 25, the last of 80x25.
{
  printf 'LINES=4\r\nVISIBLE=3\r\nDELAY=200\r\nTIMEX=70\r\nTIMEY=25\r\n'
  for n in 1 2 3; do
    printf 'NODEX%d=1\r\nNODEY%d=%d\r\nNAMEX%d=5\r\nNAMEY%d=%d\r\nNAMELENGTH%d=30\r\n' \
      "$n" "$n" $((n + 2)) "$n" "$n" $((n + 2)) "$n"
    printf 'ACTIY%d=%d\r\nACTILENGTH%d=30\r\n' "$n" $((n + 2)) "$n"
  done
  printf 'ACTIX1=40\r\nACTIX2=40\r\nACTIX3=75\r\n'
} >"$board/tavlix.ini"
printf '#!/bin/sh\necho $$ >"%s/pid"\nexec "%s/tavlix" --system-dir "%s" "$@"\n' \
  "$board" "$TAV_BIN" "$board" >"$board/monitor"
chmod +x "$board/monitor"

source "$TAV_SOURCE/tests/e2e_lib/fail.sh"
source "$TAV_SOURCE/tests/e2e_lib/wait.sh"
fail_details() { tmux_capture; }

pane_tty() { tmux_cmd display-message -p -t "$TMUX_PANE_TARGET" '#{pane_tty}'; }
pane_flag() { tmux_cmd display-message -p -t "$TMUX_PANE_TARGET" "#{$1}"; }
resize() { tmux_cmd resize-window -t tav -x "$1" -y "$2"; }
# The terminal settings of the pane that matter here, as stty shows them.
pane_modes() { stty -F "$(pane_tty)" -a | grep -oE '(-)?(icanon|echo|isig)( |$)' | tr -d ' \n'; }
clock='[0-2][0-9]:[0-5][0-9]:[0-5][0-9]'
# Typed after a command: its exit status on a line of its own (the cursor may stand
# after the clock at the end of the last row).
status="s=\$?; printf '\\nstatus %s\\n' \$s"

start_shell() {
  tmux_start "cd '$board' && env -i HOME='$board' HISTFILE=/dev/null PATH=/usr/bin:/bin TERM=xterm-256color \
    LANG=$1 PS1='$ ' bash --norc --noprofile -i"
  tmux_wait_for '^\$' 5
}

# --- The C locale: names as ASCII; the window changes size; redraws ------------------
start_shell C
# Application cursor-key mode, as another program may have left it.
tmux_type "stty -a >before; printf '\\033[?1h'; clear; echo marker; ./monitor; $status"
tmux_send Enter
tmux_wait_line 3 '^ 1  Evilc2J\?0;pwned\? Muller +Ladt -- Datei' 5 ||
  fail "node 1 is not shown in ASCII"
tmux_wait_line 25 "$clock" 3 || fail "no clock on the last row"
[ "$(tmux_capture | sed -n 1p)" = marker ] || fail "the name cleared the screen"
[ "$(tmux_capture | sed -n 5p | cut -c75-)" = "Spielt" ] || fail "the field is not cut at column 80"
[ "$(pane_flag cursor_flag)" = 0 ] || fail "the cursor shows while the monitor runs"
[ "$(pane_flag keypad_cursor_flag)" = 1 ] || fail "the monitor changed the cursor-key mode"
grep -q $'\e]' <<<"$(tmux_capture -e)" && fail "an OSC reached the screen"

# Cursor keys in application form scroll as in normal form.
tmux_send Down
tmux_wait_line 3 '^ 2  Bert Berger' 3 || fail "cursor down in application form did not scroll"
tmux_send Up
tmux_wait_line 3 '^ 1  Evil' 3 || fail "cursor up in application form did not scroll"

# Smaller: the clock's row is gone and the fields are cut at column 50. Between
# refreshes the cursor waits at the top left, so tmux has no reason to move the old
# lines up; the screen is cleared, so no re-wrapped old line (a copy of the clock)
# stays beside the fields drawn anew.
[ "$(pane_flag cursor_y),$(pane_flag cursor_x)" = 0,0 ] || fail "the cursor waits off the top left"
resize 50 20
tmux_wait_line 3 '^.{4}Evilc2J\?0;pwned\? Muller +Ladt -- Dat$' 3 ||
  fail "line 1 is not drawn again, cut at the new right edge"
tmux_wait_line 5 '^ 3  Carl Dorn' 3 || fail "line 3 is not drawn again"
shrunk=$(tmux_capture)
# Two refreshes that draw a change, known to be done when it shows: nothing else moves.
for activity in 'Schreibt Briefe' 'Liest Nachrichten'; do
  printf '%s\r\n' "$activity" >"$board/USERDOES.2"
  tmux_wait_line 4 "^ 2  Bert Berger +${activity:0:11}\$" 3 || fail "a change is not drawn"
done
[ "$(tmux_capture)" = "$shrunk" ] || fail "the screen moved at a refresh after it shrank"
[ "$(grep -c . <<<"$shrunk")" = 3 ] || fail "more than the three display lines after the shrink"
grep -q marker <<<"$shrunk" && fail "an old line stayed after the shrink"
grep -qE "$clock" <<<"$shrunk" && fail "the clock is drawn below the last row"
# Larger: every field drawn again, reaching the new width.
resize 110 30
tmux_wait_line 5 '^.{74}Spielt eine Runde Schach gegen$' 3 ||
  fail "node 3's activity does not reach the new width"
tmux_wait_line 25 "$clock" 3 || fail "the clock is not back on row 25"
resize 80 25
tmux_wait_line 5 '^.{74}Spielt$' 3 || fail "node 3's activity is not cut at column 80 again"
tmux_wait_line 25 "$clock" 3 || fail "the clock is not on row 25"

# Ctrl-L draws every field again on a cleared screen: the clock, drawn at every
# refresh, tells that refreshes came and left the screen clear without it.
printf '\033[H\033[2J' >"$(pane_tty)"
tmux_wait_line 25 "$clock" 3 || fail "the clock is not drawn again after a clear"
grep -q 'Bert' <<<"$(tmux_capture)" && fail "a refresh drew the fields again without Ctrl-L"
tmux_send C-l
tmux_wait_line 4 '^ 2  Bert Berger +Liest Nachrichten' 3 || fail "Ctrl-L did not redraw"

# Ctrl-Z, clear, fg: every field is back.
tmux_send C-z
tmux_wait_for 'Stopped' 5 || fail "Ctrl-Z did not stop the monitor"
[ "$(pane_flag cursor_flag)" = 1 ] || fail "the cursor is hidden while the monitor is stopped"
tmux_type "clear; fg; $status"
tmux_send Enter
tmux_wait_line 3 '^ 1  Evilc2J' 5 || fail "fg did not bring every field back"
tmux_wait_line 5 '^ 3  Carl Dorn' 3 || fail "fg did not bring every field back"

tmux_send Escape
tmux_wait_for 'status 0$' 5 || fail "Esc did not end the monitor"
[ "$(pane_flag cursor_flag)" = 1 ] || fail "the cursor is not shown after the monitor"
[ "$(pane_flag keypad_cursor_flag)" = 1 ] || fail "cursor-key mode changed by the run"

# --- An ignored SIGINT stays ignored; SIGUSR1 gives a sane terminal ------------------
tmux_type "clear; (trap '' INT; ./monitor); $status"
tmux_send Enter
tmux_wait_line 4 'Bert Berger' 5 || fail "the monitor did not start"
tmux_send C-c Down
tmux_wait_line 3 '^ 2  Bert Berger' 3 || fail "a key after an ignored Ctrl-C was not taken"
[ "$(pane_modes)" = "isig-icanon-echo" ] || fail "not raw after an ignored Ctrl-C: $(pane_modes)"
tmux_send x Enter
tmux_wait_for 'status 0$' 5 || fail "Enter did not end the monitor after an ignored Ctrl-C"
grep -q '^x' <<<"$(tmux_capture)" && fail "the key was echoed"

# Under a shell that does not put the terminal right itself (an interactive bash
# restores its settings after a job a signal ended).
tmux_type "clear; sh -c './monitor; echo \$? >usr1-status; stty -a >after'"
tmux_send Enter
tmux_wait_line 4 'Bert Berger' 5 || fail "the monitor did not start"
kill -USR1 "$(cat "$board/pid")"
wait_until test -s "$board/after" || fail "the shell did not write the settings after SIGUSR1"
[ "$(cat "$board/usr1-status")" = 138 ] || fail "SIGUSR1 did not end the monitor by its signal"
diff "$board/before" "$board/after" >&2 || fail "SIGUSR1 left the terminal settings changed"
[ "$(pane_flag cursor_flag)" = 1 ] || fail "SIGUSR1 left the cursor hidden"
tmux_stop

# --- Ctrl-Z where nothing can stop the monitor (no job control) ----------------------
tmux_start "'$board/monitor'"
tmux_wait_line 4 'Bert Berger' 5 || fail "the monitor did not start"
tmux_send C-z Down
tmux_wait_line 3 '^ 2  Bert Berger' 3 || fail "a key after a stop that did not stop was not taken"
[ "$(pane_modes)" = "isig-icanon-echo" ] || fail "not raw after a stop that did not stop"
tmux_send Enter
[ "$(tmux_wait_exit 5)" = 0 ] || fail "Enter did not end the monitor after Ctrl-Z"
tmux_stop

# --- TERM=dumb: a message, status 1, no escape sequence ------------------------------
tmux_start "read go; TERM=dumb '$TAV_BIN/tavlix' --system-dir '$board'; echo \"status \$?\"; sleep 60"
tmux_cmd pipe-pane -o -t "$TMUX_PANE_TARGET" "cat >'$board/sent'"
tmux_send Enter
tmux_wait_for 'status 1$' 5 || fail "TERM=dumb did not end with status 1"
tmux_wait_for 'cannot place the cursor; try --once$' 1 || fail "no message for TERM=dumb"
grep -q $'\e' "$board/sent" && fail "an escape sequence went to a dumb terminal"
tmux_stop

# --- A writer's messages in the C locale: ASCII at a terminal, never a C1 control -----
# (the usage line's "ä" is 0x84, and the refused node argument holds a CSI, 0x9B).
# The window is wide enough for the usage line, which quotes the program's whole path.
tmux_start -x 250 "read go; export LANG=C PROBOARD='$board'; '$TAV_BIN/tavfake' \$'\\x9b2J' Name Words
  '$TAV_BIN/tavfake'; echo \"status \$?\"; sleep 60"
tmux_cmd pipe-pane -o -t "$TMUX_PANE_TARGET" "cat >'$board/sent-by-tavfake'"
tmux_send Enter
tmux_wait_for 'status 0$' 5 || fail "tavfake's usage did not end with status 0"
tmux_wait_for 'not "c2J"$' 1 || fail "the refused node is not shown in ASCII"
tmux_wait_for '<Aktivitat>$' 1 || fail "the usage line is not shown in ASCII"
LC_ALL=C grep -q $'[\x80-\x9f]' "$board/sent-by-tavfake" && fail "a C1 byte went to the terminal"
tmux_stop

echo "terminal end-to-end: passed"
