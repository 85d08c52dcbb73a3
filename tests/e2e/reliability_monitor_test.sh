#!/usr/bin/env bash
# tavlix in a real terminal against what a long run meets: activity files full of
# escape sequences (a title change, a screen clear, OSC 52 to the clipboard) and
# control bytes, board files that vanish and come back, the system directory removed,
# SIGTERM and SIGHUP while a field flashes, standard output a closed pipe, and the
# terminal itself hanging up. The screen never obeys the data, the monitor keeps
# showing the fallbacks and recovers, and it ends cleanly with the terminal settings
# as they were. The bounds of its waits only end a run that hangs: a loaded machine
# stays well within them.
set -euo pipefail
export LC_ALL=C.UTF-8
source "$TAV_SOURCE/tests/e2e_lib/board.sh"
source "$TAV_SOURCE/tests/e2e_lib/tmux.sh"

work=$(mktemp -d)
changer=""
cleanup() {
  if [ -n "$changer" ]; then
    kill "$changer" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
board="$work/board"
config="$work/config"
mkdir "$board" "$config"

source "$TAV_SOURCE/tests/e2e_lib/fail.sh"
source "$TAV_SOURCE/tests/e2e_lib/wait.sh"
fail_details() { tmux_capture; }

write_board() {
  online_list "Anna" >"$board/ONLINE.PRO"
  printf 'Lesen \x1b]0;OWNED\x07 \x1b[2J\x1b[H weiter\r\n' >"$board/USERDOES.1"
  printf '\x1b]52;c;cm0gLXJmIH4=\x07\x01\x07\x08\x7f\x9b2J\r\nFake \x1b[31mRot\r\n' \
    >"$board/USERDOES.2"
}
write_board
printf 'VISIBLE=2\r\nDELAY=50\r\nTIMEX=70\r\nTIMEY=1\r\nNAMELENGTH1=20\r\nNAMELENGTH2=20\r\n' \
  >"$config/tavlix.ini"
for n in 1 2; do
  # Display line n on row n + 1, below the marker line.
  printf 'NODEY%d=%d\r\nNAMEY%d=%d\r\nACTIY%d=%d\r\nACTILENGTH%d=35\r\n' \
    "$n" $((n + 1)) "$n" $((n + 1)) "$n" $((n + 1)) "$n" >>"$config/tavlix.ini"
done

# The monitor as a script that leaves its process id, so that signals reach it alone.
printf '#!/bin/sh\necho $$ >"%s/pid"\nexec "%s/tavlix" --system-dir "%s/" --config-dir "%s/" --nodes 2 --charset utf8 "$@"\n' \
  "$work" "$TAV_BIN" "$board" "$config" >"$work/monitor"
chmod +x "$work/monitor"

tmux_start "cd '$work' && env -i HOME='$work' PATH=/usr/bin:/bin TERM=xterm-256color \
  LANG=C.UTF-8 PS1='$ ' bash --norc --noprofile -i"
tmux_wait_for '^\$' 30
# tmux takes an application's OSC 52 into a paste buffer only when set-clipboard is
# on; by default it never would, and the clipboard check below could not fail.
tmux_cmd set-option -g set-clipboard on
title_before=$(tmux_cmd display-message -p -t "$TMUX_PANE_TARGET" '#{pane_title}')

clock='[0-2][0-9]:[0-5][0-9]:[0-5][0-9]'

# Runs the monitor in the pane after a marker line; the settings go to FILE.
start_monitor() {
  rm -f "$work/pid"
  tmux_type "stty -a >$1; clear; echo 'marker line'; ./monitor; echo \"status \$?\""
  tmux_send Enter
  tmux_wait_line 3 'Fake' 30 || fail "the monitor did not start"
}

monitor_pid() {
  cat "$work/pid"
}

# Waits until the shell in the pane has written the terminal settings to FILE.
wait_for_settings() {
  wait_until test -s "$work/$1" || fail "the shell did not write $1"
}

# Waits until display line 1 shows one of the changer's activities: the field flashes.
wait_for_changes() {
  tmux_wait_line 2 'Lesen [0-9]+' 30 || fail "the changed activity does not show"
}

# --- Hostile bytes reach the screen as glyphs only -----------------------------------
start_monitor before
# Some refreshes, so that the data had every chance to act on the terminal: the clock,
# drawn at every one, shows another second.
tmux_wait_line 1 "$clock" 30 || fail "no clock"
first_clock=$(tmux_capture | sed -n 1p | grep -oE "$clock")
TMUX_ROW=1 tmux_wait_gone "$first_clock" 30 || fail "the clock did not move on"
screen=$(tmux_capture)
grep -q '^marker line' <<<"$screen" || fail "the screen was cleared by data"
grep -q 'Lesen ←]0;OWNED• ←\[2J←\[H weiter' <<<"$screen" ||
  fail "the escape sequences of node 1 are not shown as glyphs"
grep -q '←]52;c;cm0gLXJmIH4=•☺•◘⌂¢2J' <<<"$screen" ||
  fail "the OSC 52 and control bytes of node 2 are not shown as glyphs"
[ "$(tmux_cmd display-message -p -t "$TMUX_PANE_TARGET" '#{pane_title}')" = "$title_before" ] ||
  fail "data changed the terminal's title"
[ -z "$(tmux_cmd list-buffers 2>/dev/null)" ] || fail "data reached the clipboard (OSC 52)"
grep -q $'\x1b\[31mRot' <<<"$(tmux_capture -e)" && fail "data set a colour"

# --- Files vanish and come back; the system directory goes ---------------------------
rm "$board/ONLINE.PRO" "$board/USERDOES.1" "$board/USERDOES.2"
tmux_wait_line 2 'No User OnLine *zur Zeit keine Info' 30 || fail "no fallback for vanished files"
write_board
tmux_wait_line 2 'Anna' 30 || fail "the files' return is not shown"
rm -rf "$board"
tmux_wait_line 3 'No User OnLine *zur Zeit keine Info' 30 || fail "no fallback without the directory"
mkdir "$board"
write_board
tmux_wait_line 2 'Anna' 30 || fail "the directory's return is not shown"

# --- SIGTERM while a field flashes ----------------------------------------------------
(while :; do
  printf 'Lesen %s\r\n' "$RANDOM" >"$board/USERDOES.1.new" && mv "$board/USERDOES.1.new" "$board/USERDOES.1"
  sleep 0.05
done) &
changer=$!
wait_for_changes
kill -TERM "$(monitor_pid)"
tmux_wait_for 'status 143' 30 || fail "SIGTERM did not end the monitor"
tmux_type "stty -a >after-term"
tmux_send Enter
wait_for_settings after-term
diff "$work/before" "$work/after-term" >&2 || fail "terminal settings differ after SIGTERM"

# --- SIGHUP while a field flashes -----------------------------------------------------
tmux_type "clear"
tmux_send Enter
start_monitor before-hup
wait_for_changes
kill -HUP "$(monitor_pid)"
tmux_wait_for 'status 129' 30 || fail "SIGHUP did not end the monitor"
tmux_type "stty -a >after-hup"
tmux_send Enter
wait_for_settings after-hup
diff "$work/before" "$work/after-hup" >&2 || fail "terminal settings differ after SIGHUP"
kill "$changer"
wait "$changer" 2>/dev/null || true
changer=""

# --- Standard output a closed pipe ---------------------------------------------------
tmux_type "clear; ./monitor | true; echo \"pipe \${PIPESTATUS[0]}\"; stty -a >after-pipe"
tmux_send Enter
tmux_wait_for 'pipe [0-9]+' 30 || fail "the monitor did not end on a closed pipe"
grep -q 'pipe 141' <<<"$(tmux_capture)" || fail "the monitor did not end by SIGPIPE (141) on a closed pipe"
wait_for_settings after-pipe
diff "$work/before" "$work/after-pipe" >&2 || fail "terminal settings differ after a closed pipe"

# --- The terminal hangs up -------------------------------------------------------------
tmux_type "clear; ./monitor"
tmux_send Enter
tmux_wait_line 3 'Fake' 30 || fail "the monitor did not start again"
pid=$(monitor_pid)
tmux_cmd kill-server
TMUX_SOCKET=""
monitor_ended() { ! kill -0 "$pid" 2>/dev/null; }
if ! wait_until monitor_ended; then
  kill -KILL "$pid"
  fail "the monitor still runs after its terminal hung up"
fi
echo "monitor reliability end-to-end: passed"
