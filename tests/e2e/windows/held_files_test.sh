#!/usr/bin/env bash
# tavlix.exe --once under wine on a board whose activity file another program holds
# without any sharing (a DOS box or a writer with it open for a moment): the node's
# line shows a free node's texts, and as tavweb.exe marks such a line stale, the JSON
# has "stale": true for it (and for no other node) and a warning names the node.
set -euo pipefail
export LC_ALL=C.UTF-8
source "$TAV_SOURCE/tests/e2e_lib/wine.sh"
source "$TAV_SOURCE/tests/e2e_lib/board.sh"

board=$(mktemp -d)
trap 'wait; rm -rf "$board"' EXIT
online_list "Anna Berger" "" >"$board/ONLINE.PRO"
printf 'Liest Nachrichten\r\n' >"$board/USERDOES.1"
printf 'Wartet\r\nFake Fred\r\n' >"$board/USERDOES.2"
printf 'LINES=2\r\n' >"$board/TAVLIX.INI"

source "$TAV_SOURCE/tests/e2e_lib/fail.sh"

hold_file "$board/USERDOES.2" none 8000 || fail "hold_file did not open USERDOES.2"
json=$(wine_run tavlix.exe "/S:$(windows_path "$board")" --once --json 2>"$board.err" </dev/null)
grep -q '"node":2,"name":"No User OnLine","activity":"zur Zeit keine Info","stale":true}' <<<"$json" ||
  fail "node 2, held, is not marked stale: $json"
grep -q '"node":1,"name":"Anna Berger","activity":"Liest Nachrichten"}' <<<"$json" ||
  fail "node 1 is not shown as it is: $json"
grep -q "node 2's files cannot be read just now" "$board.err" ||
  fail "no warning names node 2: $(cat "$board.err")"
echo PASS
