#!/usr/bin/env bash
# tavweb under a crowd that reads nothing, as one user of this machine can make it: a
# limit of open files below the connections lowers --max-connections with a warning,
# and with far more silent streams open than fit, every newcomer is still served its
# board within 10 s, in the place of the crowd's oldest stream, never met by silence.
set -uo pipefail
export LC_ALL=C
source "$TAV_SOURCE/tests/e2e/lib/board.sh"
board=$(mktemp -d)
web_pid=""
fds=()
cleanup() {
  for fd in "${fds[@]}"; do exec {fd}>&-; done
  if [ -n "$web_pid" ]; then kill "$web_pid" 2>/dev/null; wait "$web_pid" 2>/dev/null; fi
  rm -rf "$board"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  cat "$board/out"
  exit 1
}
online_list "Anna" "" >"$board/ONLINE.PRO"
printf 'Reading mail\r\n' >"$board/USERDOES.1"
printf 'DELAY=500\r\n' >"$board/tavlix.ini"

# 200 descriptors, soft and hard: room for 72 connections beside tavweb's own.
(ulimit -n 200 && exec "$TAV_BIN/tavweb" --system-dir "$board" --listen 127.0.0.1:0) \
  >"$board/out" 2>&1 &
web_pid=$!
port=""
for tries in $(seq 200); do
  port=$(sed -n 's|^tavweb: serving the board at http://127.0.0.1:\([0-9]*\)/$|\1|p' "$board/out")
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "$port" ] || fail "tavweb did not start"
grep -qx 'tavweb: warning: the limit of open files leaves room for 72 connections: --max-connections 1000 lowered to 72 (raise the limit with ulimit -n)' \
  "$board/out" || fail "no warning of the connections lowered"

for i in $(seq 150); do
  exec {fd}<>"/dev/tcp/127.0.0.1/$port" || fail "connection $i refused"
  printf 'GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n' >&"$fd"
  fds+=("$fd")
done
for newcomer in $(seq 10); do
  first=$(curl -sN --max-time 10 "http://127.0.0.1:$port/events" 2>/dev/null | grep -m1 '^event: ')
  [ "$first" = "event: board" ] || fail "newcomer $newcomer got '${first:-nothing}' within 10 s"
done
kill -0 "$web_pid" || fail "tavweb ended"
echo "web crowd test passed"
