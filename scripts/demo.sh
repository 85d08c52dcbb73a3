#!/usr/bin/env bash
# Shows the monitor on a live demo board: builds everything, lets tavsim play the BBS
# host on the board directory in the background, starts tavweb beside it for web
# browsers (the page draws the record of calls, whose past day tavsim makes up), and
# runs tavlix on it in this terminal; the frame says where the page is.
# When the monitor ends (Esc or Enter), the simulator and tavweb are stopped.
#
#   scripts/demo.sh [BOARD_DIR]     default: demo-board in the repository's root
#
# TAV_WEB_LISTEN sets where tavweb listens (default 127.0.0.1:8437, this machine only).
#
# The board directory keeps its TAVLIX.INI and history.db (the record) between runs,
# so edits and calls stay; every other file in it is rewritten at each start. With TAV_BIN set to a directory that
# holds the programs, nothing is built and those programs run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
board=${1:-$root/demo-board}

# The frame and the monitor's fields take 80 columns and 16 rows: a smaller window
# would cut them, so say what is needed before anything is built.
needed_columns=80
needed_rows=16
if [ -t 1 ]; then
  columns=$(tput cols 2>/dev/null || echo "$needed_columns")
  rows=$(tput lines 2>/dev/null || echo "$needed_rows")
  if [ "$columns" -lt "$needed_columns" ] || [ "$rows" -lt "$needed_rows" ]; then
    echo "demo.sh: the demo needs a window of at least ${needed_columns}x${needed_rows};" \
      "this one is ${columns}x${rows}: make it larger and run it again" >&2
    exit 1
  fi
fi

if [ -z "${TAV_BIN:-}" ]; then
  "$root/scripts/ensure_packages.sh"
  (cd "$root" && cmake --preset default >/dev/null && cmake --build --preset default)
  TAV_BIN=$root/build/bin
fi

# Sets the board up in the foreground, so that a refused directory stops the demo with
# tavsim's message before the monitor takes the screen. The record of calls lies in the
# board directory; a new one gets a made-up past day, so that the page's timeline is
# not empty at the first look.
record=$board/history.db
"$TAV_BIN/tavsim" --board "$board" --events 0 --past-calls "$record"

simulator=""
web=""
web_out=$(mktemp)
stop_background() {
  local pid
  for pid in "$simulator" "$web"; do
    if [ -n "$pid" ]; then
      kill -TERM "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  simulator=""
  web=""
  rm -f "$web_out"
}
trap stop_background EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
"$TAV_BIN/tavsim" --board "$board" &
simulator=$!

"$TAV_BIN/tavweb" --system-dir "$board" --listen "${TAV_WEB_LISTEN:-127.0.0.1:8437}" \
  --history "$record" >"$web_out" 2>&1 &
web=$!
web_page=""
for tries in $(seq 100); do
  web_page=$(sed -n 's/^tavweb: serving the board at //p' "$web_out")
  [ -n "$web_page" ] || ! kill -0 "$web" 2>/dev/null && break
  sleep 0.05
done
[ -n "$web_page" ] || web_page="not started: $(head -n 1 "$web_out")"

# The monitor draws only its fields and never clears the screen, as under the BBS
# host; the frame around them is the host's part, drawn here for the demo board's
# layout (display lines on rows 4 to 11).
at() { printf '\033[%d;%dH%s' "$1" "$2" "$3"; }
clear_screen() { printf '\033[0m\033[H\033[2J'; }
clear_screen
at 2 2 "tavlix - live demo board"
at 3 2 "Nd  Caller                      Activity"
at 13 2 "Esc or Enter: end     cursor keys, 2 and 8: scroll through all 12 nodes"
at 14 2 "Board: $board"
at 15 2 "tavsim plays the BBS host there; the record's first day of calls is made up."
at 16 2 "Web page: $web_page"

status=0
"$TAV_BIN/tavlix" --system-dir "$board" || status=$?
clear_screen
exit "$status"
