#!/usr/bin/env bash
# tavlix.exe under wine in an 80x25 tmux pane (wine's console does not recover from a
# resize, so the pane keeps its size), on the board the POSIX monitor test uses: the
# first screen (places, CP437 letters as their glyphs, the activity in yellow), the
# cursor hidden while it runs, a change written by the POSIX tavset shown at the next
# refresh, cursor keys and "2"/"8" scrolling within their limits, Esc ending it with 0
# and the console given back (cursor shown, the prompt under the board). A second
# run, with DELAY half a minute, shows a change soon after it is made (the change
# notification) and ends by Ctrl-C with the console given back too. Two more runs take
# their keys from input that is no console (a pipe that sends "2" and closes, NUL): once
# it has ended the monitor goes on showing the board, as the POSIX one does, until
# Ctrl-C ends it. With its screen redirected into the board directory, writes to
# files it does not show bring no refresh, and a node's file still shows at once. What
# the screen shows is compared with what the POSIX tavlix prints with --once.
set -euo pipefail
export LC_ALL=C.UTF-8
source "$TAV_SOURCE/tests/e2e_lib/wine.sh"
source "$TAV_SOURCE/tests/e2e_lib/board.sh"
source "$TAV_SOURCE/tests/e2e_lib/tmux.sh"

board=$(mktemp -d)
trap 'rm -rf "$board"' EXIT

scrolling_board "$board"

source "$TAV_SOURCE/tests/e2e_lib/fail.sh"
source "$TAV_SOURCE/tests/e2e_lib/wait.sh"
fail_details() { tmux_capture; }

cursor_shown() {
  [ "$(tmux_cmd display -p -t "$TMUX_PANE_TARGET" '#{cursor_flag}')" = 1 ]
}

wait_top_node() {
  tmux_wait_line 4 "^   $1   $2" 20 || fail "display line 1 does not show node $1"
}

monitor="$(wine_command) $(printf %q "$TAV_WINDOWS_BIN/tavlix.exe") /S:$(printf %q "$(windows_path "$board")")"
tmux_start "cd '$board' && clear && echo 'before the monitor' && $monitor; echo \"status \$?\"; sleep 600"

# First screen; the monitor starts in a few seconds once wine runs.
tmux_wait_for 'Liest Nachrichten' 60 || fail "no board"
tmux_expect_at 1 1 "before the monitor"
tmux_wait_line 1 '^before the monitor {41}[0-2][0-9]:[0-5][0-9]:[0-5][0-9]' 5 ||
  fail "no clock at column 60"
tmux_expect_at 4 3 " 1   Anna Berger           Aktivität im Forum"
tmux_expect_at 5 3 " 2   Fake Fünf             Wartet"
tmux_expect_at 6 3 " 3   Carl Dorn             Liest Nachrichten"
[ -z "$(tmux_capture | sed -n 7p | tr -d ' ')" ] || fail "more than VISIBLE display lines"
[[ "$(tmux_capture -e | sed -n 4p)" == *$'\e[93m'* ]] || fail "the activity is not bright yellow"
! cursor_shown || fail "the cursor shows while the monitor runs"

# The same lines as the POSIX monitor reads the board.
posix=$("$TAV_BIN/tavlix" --system-dir "$board" --once --charset utf8)
[ "$(printf '%s\n' "$posix" | sed -n 1p)" = $'1\tAnna Berger\tAktivität im Forum' ] ||
  fail "the POSIX tavlix reads the board as: $posix"

# A change from outside shows at the next refresh.
"$TAV_BIN/tavset" --system-dir "$board" --node 3 Schreibt eine Nachricht
tmux_wait_for 'Carl Dorn             Schreibt eine Nachricht' 10 || fail "the change is not shown"

# Scrolling: down twice reaches the end (nodes 3 to 5), once more changes nothing.
tmux_send Down
wait_top_node 2 "Fake Fünf"
tmux_send 2
wait_top_node 3 "Carl Dorn"
tmux_expect_at 6 3 " 5   Emil Faber            Spielt"
tmux_send Down
sleep 1
wait_top_node 3 "Carl Dorn"
tmux_send Up
wait_top_node 2 "Fake Fünf"
tmux_send 8
wait_top_node 1 "Anna Berger"

tmux_send Escape
tmux_wait_for '^status 0$' 20 || fail "Esc does not end it with 0"
cursor_shown || fail "the cursor stays hidden after the run"
tmux_wait_line 7 '^status 0$' 1 || fail "the prompt is not under the board"
tmux_stop

# With a refresh half a minute apart (DELAY is 16 bits: a minute would wrap to a
# refresh every pass), a change still shows soon: the monitor's wait ends on the board
# directory's change notification. Then Ctrl-C ends it too and gives the console back.
sed -i 's/^DELAY=200/DELAY=30000/' "$board/tavlix.ini"
tmux_start "cd '$board' && $monitor; echo \"ended\"; sleep 600"
tmux_wait_for 'Schreibt eine Nachricht' 60 || fail "no board the second time"
sleep 1
"$TAV_BIN/tavset" --system-dir "$board" --node 1 Liest die Zeitung
tmux_wait_for 'Anna Berger           Liest die Zeitung' 15 ||
  fail "a change does not show before the next DELAY refresh"
tmux_send C-c
tmux_wait_line 7 "^ended" 20 || fail "Ctrl-C does not end it with the prompt under the board"
cursor_shown || fail "the cursor stays hidden after Ctrl-C"
tmux_stop

# Its screen redirected into the board directory, as a sysop's log of it may be: the
# writes of that file, and of any other file there the monitor does not show, bring
# no refresh (each refresh draws the clock, so the clock's draws count them), while a
# node's file written then shows at once, long before the next DELAY refresh.
screen_file="$board/SCREEN.TXT"
clock_draws() { grep -ao $'\e\[1;60H' "$screen_file" | wc -l; }
tmux_start "cd '$board' && $monitor >'$screen_file'; echo \"ended\"; sleep 600"
wait_until grep -aq 'Carl Dorn' "$screen_file" 2>/dev/null || fail "no board in the redirected screen"
sleep 1
before=$(clock_draws)
for n in 1 2 3 4 5 6; do
  printf 'packet %s\r\n' "$n" >"$board/MAIL.PKT"
  sleep 0.5
done
sleep 1
[ "$(clock_draws)" = "$before" ] ||
  fail "writes to files it does not show refreshed the monitor $(($(clock_draws) - before)) times"
"$TAV_BIN/tavset" --system-dir "$board" --node 3 Im Chat mit dem Sysop
# (The wait stays short of the DELAY refresh, which would show it by itself.)
wait_until -s 15 grep -aq 'Im Chat mit dem Sysop' "$screen_file" ||
  fail "a node's file written beside the redirected screen is not shown"
tmux_send C-c
tmux_wait_for "^ended" 20 || fail "Ctrl-C does not end the monitor with its screen redirected"
tmux_stop
rm -f "$screen_file" "$board/MAIL.PKT"

# Input that has ended gives no key any more: the monitor keeps showing the board (a
# change made after the end still shows), the cursor hidden, until Ctrl-C ends it
# and gives the console back.
for input in "printf 2 |:2:Fake Fünf" "</dev/null:1:Anna Berger"; do
  IFS=: read -r redirect top name <<<"$input"
  case "$redirect" in
    "<"*) command="$monitor $redirect" ;;
    *) command="$redirect $monitor" ;;
  esac
  tmux_start "cd '$board' && $command; echo \"status \$?\"; sleep 600"
  tmux_wait_for 'Carl Dorn' 60 || fail "$redirect: no board"
  wait_top_node "$top" "$name"
  sleep 1
  "$TAV_BIN/tavset" --system-dir "$board" --node "$((top + 2))" Nach dem Ende
  tmux_wait_for "Nach dem Ende" 15 || fail "$redirect: the monitor ends with its input"
  ! grep -q 'status' <<<"$(tmux_capture)" || fail "$redirect: the monitor ended"
  ! cursor_shown || fail "$redirect: the cursor shows while the monitor runs"
  tmux_send C-c
  tmux_wait_line 7 "^status" 20 ||
    fail "$redirect: Ctrl-C does not end it with the prompt under the board"
  cursor_shown || fail "$redirect: the cursor stays hidden after Ctrl-C"
  tmux_stop
done
echo "PASS"
