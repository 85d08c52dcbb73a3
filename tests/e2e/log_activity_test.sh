#!/usr/bin/env bash
# A free node whose log file is named in tavlix.ini shows the activity taken from the
# log's last keyword line, and a line appended to the log changes it at the next
# refresh, flashed: the new text is drawn four times in the flash colours and once in
# its own, which the raw output of the pane shows as five draws.
set -euo pipefail
bin=${TAV_BIN:?TAV_BIN names the directory of the built programs}
source "${TAV_SOURCE:?TAV_SOURCE names the source tree}/tests/e2e_lib/tmux.sh"
source "$TAV_SOURCE/tests/e2e_lib/board.sh"

board=$(mktemp -d)
trap 'rm -rf "$board"' EXIT

source "$TAV_SOURCE/tests/e2e_lib/fail.sh"
source "$TAV_SOURCE/tests/e2e_lib/wait.sh"
fail_details() { tmux_capture; }

# Node 1 has a caller; node 2 is free and has a log.
online_list "Anna Schmidt" "" >"$board/ONLINE.PRO"
printf 'Liest Nachrichten\r\n' >"$board/USERDOES.1"
printf 'aus der Aktivitaetsdatei\r\n' >"$board/USERDOES.2"
printf '12:00 Mailer up\r\n12:01 CONNECT 33600/V34\r\n12:02 Session 1\r\n' >"$board/NODE2.LOG"
cat >"$board/tavlix.ini" <<INI
DELAY=100
TIMEY=25
ACTILENGTH2=30
LOGNAME=No User OnLine
LOGFILE2=$board/NODE2.LOG
LOGKEY1=CONNECT
LOGMSG1=Online: %l
LOGKEY2=Waiting
LOGMSG2=wartet auf Anruf
INI

tmux_start "env -u NO_COLOR '$bin/tavlix' --system-dir '$board/'"
tmux_cmd pipe-pane -o -t "$TMUX_PANE_TARGET" "cat >>'$board/raw.out'"

tmux_wait_for '^ 2  No User OnLine +Online: CONNECT 33600/V34 *$'
tmux_wait_for '^ 1  Anna Schmidt +Liest Nachrichten *$' 1

printf '12:05 Waiting for a caller\r\n' >>"$board/NODE2.LOG"
tmux_wait_for '^ 2  No User OnLine +wartet auf Anruf *$'
# The flash settles in the field's own colour after about 300 ms; its draws reach the
# raw output a little later.
flash_drawn() {
  draws=$(grep -aoF "wartet auf Anruf" "$board/raw.out" | wc -l)
  [ "$draws" -ge 5 ]
}
wait_until flash_drawn || true
[ "$draws" -eq 5 ] || fail "the new activity was drawn $draws times, not flashed (5)"

tmux_send Enter
status=$(tmux_wait_exit 5)
[ "$status" = 0 ] || fail "tavlix ended with status $status"
