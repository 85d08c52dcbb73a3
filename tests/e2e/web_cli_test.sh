#!/usr/bin/env bash
# The snapshot and the web server as a sysop starts them: tavlix --once and --json
# on a fixture board, byte for byte, as another user and in another locale; tavweb's
# options, its loopback default and its way of ending.
set -euo pipefail
export LC_ALL=C.UTF-8
source "$TAV_SOURCE/tests/e2e_lib/board.sh"
source "$TAV_SOURCE/tests/e2e_lib/tavweb.sh"
source "$TAV_SOURCE/tests/e2e_lib/wait.sh"

board=$(mktemp -d)
web_pid=""
cleanup() {
  if [ -n "$web_pid" ]; then kill "$web_pid" 2>/dev/null || true; wait "$web_pid" || true; fi
  rm -rf "$board"
}
trap cleanup EXIT
chmod 755 "$board"

# Node 1 on line, node 2 a fake user, node 3 the disguised sysop, node 4 a CP437 name
# with a tab and an escape, node 5 free with a log that cannot be read.
online_list "Anna" "" "Sysop" $'\x01\x94\t\x1b[2J' "" >"$board/ONLINE.PRO"
printf 'Reading mail\r\n' >"$board/USERDOES.1"
printf 'Waiting\r\nFake Fred\r\n' >"$board/USERDOES.2"
printf 'Chat \xdb\r\n' >"$board/USERDOES.4"
printf 'LINES=5\r\nHIDEUSER=Sysop\r\nHIDENAME=Gast\r\nHIDEACTI=Reads\r\nLOGNAME=No User OnLine\r\nLOGFILE5=/nowhere/node5.log\r\nNAMELENGTH1=2\r\n' \
  >"$board/tavlix.ini"
chmod 644 "$board"/*

expected=$'1\tAnna\tReading mail\n2\tFake Fred\tWaiting\n3\tGast\tReads\n4\t☺ö○←[2J\tChat █\n5\tNo User OnLine\tzur Zeit keine Info\n'
[ "$("$TAV_BIN/tavlix" --system-dir "$board" --once; echo .)" = "$expected." ]
if [ "$(id -u)" -eq 0 ]; then
  [ "$(runuser -u nobody -- "$TAV_BIN/tavlix" --system-dir "$board" --once; echo .)" = "$expected." ]
fi
# In the C locale the default is ascii: one ASCII character a byte, controls as "?";
# --charset cp437 gives the bytes as they are.
[ "$(LC_ALL=C "$TAV_BIN/tavlix" --system-dir "$board" --once | sed -n 4p | od -An -tx1 | tr -d ' \n')" \
  = 34093f6f3f3f5b324a094368617420230a ]
[ "$(LC_ALL=C "$TAV_BIN/tavlix" --system-dir "$board" --once --charset cp437 | sed -n 4p |
  od -An -tx1 | tr -d ' \n')" = 34093f943f3f5b324a094368617420db0a ]

json=$("$TAV_BIN/tavlix" --system-dir "$board" --once --json </dev/null)
[[ "$json" =~ ^\{\"time\":\"[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]{8}[+-][0-9]{2}:[0-9]{2}\",\"nodes\":\[ ]]
[ "${json#*\"nodes\":}" = '[{"node":1,"name":"Anna","activity":"Reading mail"},{"node":2,"name":"Fake Fred","activity":"Waiting"},{"node":3,"name":"Gast","activity":"Reads"},{"node":4,"name":"☺ö○←[2J","activity":"Chat █"},{"node":5,"name":"No User OnLine","activity":"zur Zeit keine Info"}]}' ]

status=0
"$TAV_BIN/tavlix" --json 2>/dev/null || status=$?
[ "$status" -eq 2 ]

status=0
"$TAV_BIN/tavweb" --listen 'nowhere' 2>/dev/null || status=$?
[ "$status" -eq 2 ]
# A --listen that names no address says what is wrong with it.
status=0
message=$("$TAV_BIN/tavweb" --listen 127.0.0.1:99999 2>&1) || status=$?
[ "$status" -eq 2 ]
grep -q 'the port 99999 is out of range (0 to 65535)' <<<"$message"
# On every address, the start names addresses a viewer can use, loopback first.
"$TAV_BIN/tavweb" --system-dir "$board" --listen 0.0.0.0:0 >"$board/web.out" 2>&1 &
web_pid=$!
tavweb_port "$board/web.out" >/dev/null
! grep -q '0\.0\.0\.0' "$board/web.out"
kill -TERM "$web_pid"
wait "$web_pid" || true
web_pid=""
help=$("$TAV_BIN/tavweb" --help)  # whole: a grep -q stopping early would end it by SIGPIPE
grep -q 'default 127.0.0.1:8437' <<<"$help"

# Without --listen it serves this machine only; SIGTERM ends it with 0. (The file is
# emptied here first: the background job's own redirection may come after the wait
# below has read the previous tavweb's lines.)
: >"$board/web.out"
"$TAV_BIN/tavweb" --system-dir "$board" >"$board/web.out" 2>&1 &
web_pid=$!
# Past a "no font" line, which may come first.
wait_until grep -qE '^tavweb: (serving|cannot listen)' "$board/web.out" || true
if grep -q 'cannot listen' "$board/web.out"; then
  echo "SKIP: port 8437 is taken here, so the default address could not be tried"
  exit 77
fi
grep -qx 'tavweb: serving the board at http://127.0.0.1:8437/' "$board/web.out"
kill -TERM "$web_pid"
status=0
wait "$web_pid" || status=$?
web_pid=""
[ "$status" -eq 0 ]
echo "web command-line test passed"
