#!/usr/bin/env bash
# tavweb's memory on the biggest board: 65,535 nodes, whose page, JSON and first event
# are megabytes each, and 300 viewers that ask for them and read nothing, while the
# board is read anew every half second. Its peak resident memory stays under 100 MB,
# and it still answers, the board too: a newcomer gets a body of its own refresh.
set -uo pipefail
export LC_ALL=C
source "$TAV_SOURCE/tests/e2e_lib/tavweb.sh"
source "$TAV_SOURCE/tests/e2e_lib/fail.sh"
source "$TAV_SOURCE/tests/e2e_lib/board.sh"
board=$(mktemp -d)
web_pid=""
trap 'tavweb_silent_close; [ -z "$web_pid" ] || { kill "$web_pid"; wait "$web_pid"; } 2>/dev/null; rm -rf "$board"' EXIT
biggest_board "$board"

# Every viewer comes from 127.0.0.1: all 300 are let in, where a tenth of the
# connections would be by default.
"$TAV_BIN/tavweb" --system-dir "$board" --listen 127.0.0.1:0 --max-per-address 300 \
  >"$board/out" 2>&1 &
web_pid=$!
port=$(tavweb_port "$board/out") || fail "tavweb did not start: $(cat "$board/out")"

paths=(/nodes.json /events /)
for i in $(seq 300); do
  tavweb_silent "$port" "${paths[i % 3]}" || fail "connection $i refused"
  [ $((i % 50)) = 0 ] && sleep 0.5  # over several refreshes, so that bodies of each are held
done
sleep 2
peak=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB$/\1/p' "/proc/$web_pid/status")
echo "peak resident memory: $peak kB"
[ "$peak" -lt 100000 ] || fail "tavweb held $peak kB"
status=$(curl -s -o /dev/null -w '%{http_code}' --max-time 20 "http://127.0.0.1:$port/page.css")
[ "$status" = 200 ] || fail "/page.css answered $status"
# The silent ones cannot keep a newcomer from the board: room is made from them.
for i in 1 2 3 4 5; do
  status=$(curl -s -o /dev/null -w '%{http_code}' --max-time 20 "http://127.0.0.1:$port/nodes.json")
  [ "$status" = 200 ] || fail "/nodes.json answered $status"
  sleep 0.5
done
echo "web memory test passed"
