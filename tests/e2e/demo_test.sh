#!/usr/bin/env bash
# The demo in a UTF-8 terminal: the monitor shows the board that tavsim plays, callers
# come and the fake user stays, the display scrolls through all nodes, the frame gives
# the address of tavweb's page, which serves the same board and a record with a made-up
# past day, and Esc ends the monitor,
# the simulator and tavweb, leaving no process behind.
set -euo pipefail
source "$TAV_SOURCE/tests/e2e_lib/tmux.sh"
source "$TAV_SOURCE/tests/e2e_lib/fail.sh"
board=$(mktemp -d)/board
trap 'rm -rf "$(dirname "$board")"' EXIT

LANG=C.UTF-8 tmux_start \
  "TAV_BIN=$TAV_BIN TAV_WEB_LISTEN=127.0.0.1:0 $TAV_SOURCE/scripts/demo.sh $board"
tmux_wait_for "^ +4  The Sysop's Cat +(Sleeping|Chasing|Purring|Guarding)"
tmux_wait_for "Waiting for a caller"
tmux_wait_for "Web page: http://127\.0\.0\.1:[0-9]+/"
port=$(tmux_capture | sed -n 's|.*Web page: http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p')
exec 3<>"/dev/tcp/127.0.0.1/$port"
printf 'GET /nodes.json HTTP/1.0\r\n\r\n' >&3
grep -q '"name":"The Sysop'"'"'s Cat"' <&3 || fail "the page does not serve the board"
exec 3<&-
# The record has the made-up past day, and the frame says that it is made up.
tmux_wait_for "the record's first day of calls is made up"
calls=$(curl -s "http://127.0.0.1:$port/history/last.json" | grep -o '"node":' | wc -l)
[ "$calls" = 20 ] || fail "the record serves $calls last callers, not 20"
tmux_wait_for "Answering: CONNECT|Logging on" 30
# The simulator's and tavweb's process ids, read from /proc (a fresh Debian has no
# pgrep).
simulator=""
web=""
for process in /proc/[0-9]*; do
  command=$({ tr '\0' ' ' <"$process/cmdline"; } 2>/dev/null) || continue
  [ "$command" = "$TAV_BIN/tavsim --board $board " ] && simulator=${process#/proc/}
  [[ "$command" = "$TAV_BIN/tavweb --system-dir $board "* ]] && web=${process#/proc/}
done
[ -n "$simulator" ] || fail "no simulator runs"
[ -n "$web" ] || fail "no tavweb runs"

tmux_send Down Down Down Down
tmux_wait_for "^ 12  "
tmux_send Escape
[ "$(tmux_wait_exit 30)" = 0 ]
if kill -0 "$simulator" 2>/dev/null; then
  kill "$simulator"
  fail "the simulator still runs after the monitor ended"
fi
if kill -0 "$web" 2>/dev/null; then
  kill "$web"
  fail "tavweb still runs after the monitor ended"
fi

# In a window too small for its frame the demo says what it needs, before it builds or
# starts anything.
tmux_stop
# (The pause keeps the message on the screen until it is read.)
tmux_start -x 60 -y 20 "TAV_BIN=$TAV_BIN $TAV_SOURCE/scripts/demo.sh $board; s=\$?; sleep 2; exit \$s"
tmux_wait_for "needs a window of at least 80x16"
[ "$(tmux_wait_exit 10)" = 1 ]
