#!/usr/bin/env bash
# tavweb beside a log file whose reads hang, as on a dead network share (a FUSE file
# system of the test's own): the board is still served at once, the node shows stale
# after the bound and fresh once the reads come back, and SIGTERM stops the serving
# while a read still hangs. Skipped where no FUSE file system can be mounted (not root, no
# /dev/fuse, a container without the right to mount).
set -euo pipefail
export LC_ALL=C.UTF-8
source "$TAV_SOURCE/tests/e2e_lib/board.sh"
source "$TAV_SOURCE/tests/e2e_lib/hanging_share.sh"
source "$TAV_SOURCE/tests/e2e_lib/tavweb.sh"
source "$TAV_SOURCE/tests/e2e_lib/fail.sh"
source "$TAV_SOURCE/tests/e2e_lib/wait.sh"

web_pid=""
cleanup() {
  rm -f "$flag"  # lets every read go
  if [ -n "$web_pid" ]; then kill "$web_pid" 2>/dev/null || true; wait "$web_pid" || true; fi
  hanging_share_unmount
  [ -z "${work:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
hanging_share_board

"$TAV_BIN/tavweb" --system-dir "$board" --listen 127.0.0.1:0 >"$work/web.out" 2>&1 &
web_pid=$!
port=$(tavweb_port "$work/web.out") || fail "tavweb did not start: $(cat "$work/web.out")"
board_json() { curl -s --max-time 5 "http://127.0.0.1:$port/nodes.json"; }
board_matches() { [[ "$(board_json)" =~ $1 ]]; }
# Asks for the board until it matches the pattern.
board_turns() {
  wait_until board_matches "$1" && return 0
  fail "the board never matched $1: $(board_json)"
}
node2_fresh='"node":2,"name":"No User OnLine","activity":"Online with a caller","since":"[^"]*","stale":false'
node2_stale='"node":2,"name":"No User OnLine","activity":"Online with a caller","since":"[^"]*","stale":true'
board_turns "$node2_fresh"

# The share stops answering: the reads of every DELAY refresh hang from now on.
touch "$flag"
sleep 1
json=$(board_json) || fail "/nodes.json did not answer while a read hangs"
[[ "$json" =~ \"node\":1,\"name\":\"Anna\",\"activity\":\"Reading\ mail\" ]]
curl -s --max-time 5 -o /dev/null "http://127.0.0.1:$port/page.css" ||
  fail "the page's style did not come while a read hangs"
board_turns "$node2_stale"

rm -f "$flag"
board_turns "$node2_fresh"

# Stopped while a read hangs, it stops serving at once and says so. The kernel holds
# the process itself until the file system answers the read it sent on (as a hard
# network mount does), so the process ends when the share answers again.
touch "$flag"
board_turns "$node2_stale"
kill -TERM "$web_pid"
wait_until grep -q 'a read of the board still hangs' "$work/web.out" ||
  fail "tavweb did not stop on SIGTERM while a read hangs: $(cat "$work/web.out")"
! curl -s --max-time 5 -o /dev/null "http://127.0.0.1:$port/nodes.json" ||
  fail "tavweb still serves after SIGTERM"
rm -f "$flag"
status=0
wait "$web_pid" || status=$?
web_pid=""
[ "$status" -eq 0 ]
echo "web hanging read test passed"
