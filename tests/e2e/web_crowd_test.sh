#!/usr/bin/env bash
# tavweb under a crowd that reads nothing, as one user of this machine can make it: a
# limit of open files below the connections lowers --max-connections with a warning,
# and with far more silent streams open than fit, every newcomer is still served its
# board within 10 s, in the place of the crowd's oldest stream, never met by silence.
set -uo pipefail
export LC_ALL=C
source "$TAV_SOURCE/tests/e2e_lib/board.sh"
source "$TAV_SOURCE/tests/e2e_lib/tavweb.sh"
board=$(mktemp -d)
web_pid=""
trap 'tavweb_silent_close; [ -z "$web_pid" ] || { kill "$web_pid"; wait "$web_pid"; } 2>/dev/null; rm -rf "$board"' EXIT
source "$TAV_SOURCE/tests/e2e_lib/fail.sh"
fail_details() { cat "$board/out"; }
online_list "Anna" "" >"$board/ONLINE.PRO"
printf 'Reading mail\r\n' >"$board/USERDOES.1"
printf 'DELAY=500\r\n' >"$board/tavlix.ini"

# 200 descriptors, soft and hard: room for 72 connections beside tavweb's own.
(ulimit -n 200 && exec "$TAV_BIN/tavweb" --system-dir "$board" --listen 127.0.0.1:0) \
  >"$board/out" 2>&1 &
web_pid=$!
port=$(tavweb_port "$board/out") || fail "tavweb did not start"
grep -qx 'tavweb: warning: the limit of open files leaves room for 72 connections: --max-connections 1000 lowered to 72 (raise the limit with ulimit -n)' \
  "$board/out" || fail "no warning of the connections lowered"

streams=()
for i in $(seq 150); do streams+=(/events); done
tavweb_silent "$port" "${streams[@]}" || fail "a connection was refused"
for newcomer in $(seq 10); do
  first=$(curl -sN --max-time 10 "http://127.0.0.1:$port/events" 2>/dev/null | grep -m1 '^event: ')
  [ "$first" = "event: board" ] || fail "newcomer $newcomer got '${first:-nothing}' within 10 s"
done
kill -0 "$web_pid" || fail "tavweb ended"
echo "web crowd test passed"
