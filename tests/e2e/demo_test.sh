#!/usr/bin/env bash
# The demo in a UTF-8 terminal: the monitor shows the board that tavsim plays, callers
# come and the fake user stays, the display scrolls through all nodes, and Esc ends
# the monitor and the simulator, leaving no process behind.
set -euo pipefail
source "$TAV_SOURCE/tests/e2e/lib/tmux.sh"
board=$(mktemp -d)/board
trap 'rm -rf "$(dirname "$board")"' EXIT

LANG=C.UTF-8 tmux_start "TAV_BIN=$TAV_BIN $TAV_SOURCE/scripts/demo.sh $board"
tmux_wait_for "^ +4  The Sysop's Cat +(Sleeping|Chasing|Purring|Guarding)"
tmux_wait_for "Waiting for a caller"
tmux_wait_for "Answering: CONNECT|Logging on" 30
# The simulator's process id, read from /proc (a fresh Debian has no pgrep).
simulator=""
for process in /proc/[0-9]*; do
  command=$({ tr '\0' ' ' <"$process/cmdline"; } 2>/dev/null) || continue
  [ "$command" = "$TAV_BIN/tavsim --board $board " ] && simulator=${process#/proc/}
done
[ -n "$simulator" ] || { echo "no simulator runs"; exit 1; }

tmux_send Down Down Down Down
tmux_wait_for "^ 12  "
tmux_send Escape
[ "$(tmux_wait_exit 30)" = 0 ]
if kill -0 "$simulator" 2>/dev/null; then
  echo "the simulator still runs after the monitor ended"
  kill "$simulator"
  exit 1
fi
