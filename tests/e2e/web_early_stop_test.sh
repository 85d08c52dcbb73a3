#!/usr/bin/env bash
# A stop asked for while tavweb's first refresh of a big board (65,535 callers on line)
# is still under way: tavweb ends as at any other stop, with status 0 and every call of
# that refresh in its record. Where the refresh is over before the stop can be sent
# (tavweb's stop handler is seen only with it), there is nothing to check: a skip.
set -uo pipefail
export LC_ALL=C
source "$TAV_SOURCE/tests/e2e_lib/fail.sh"
source "$TAV_SOURCE/tests/e2e_lib/board.sh"
source "$TAV_SOURCE/tests/e2e_lib/wait.sh"
board=$(mktemp -d)
web_pid=""
trap '[ -z "$web_pid" ] || { kill "$web_pid"; wait "$web_pid"; } 2>/dev/null; rm -rf "$board"' EXIT
biggest_board "$board"

# Whether the process $1 catches SIGTERM (bit 15 of SigCgt).
catches_term() { (($(sed -n 's/^SigCgt:\t//p' "/proc/$1/status" | sed 's/^/0x/') & 0x4000)); }

"$TAV_BIN/tavweb" --system-dir "$board" --listen 127.0.0.1:0 --history "$board/record.db" \
  >"$board/out" 2>&1 &
web_pid=$!
wait_until catches_term "$web_pid" || fail "tavweb never took its stop signals: $(cat "$board/out")"
if grep -q '^tavweb: serving' "$board/out"; then
  echo "the first refresh was over before a stop could be sent: nothing to check here"
  exit 77
fi
kill -TERM "$web_pid"
wait "$web_pid"
status=$?
web_pid=""
[ "$status" = 0 ] || fail "stopped in its first refresh, tavweb ended with status $status"
calls=$(sqlite3 "$board/record.db" 'SELECT count(*) FROM calls')
[ "$calls" = 65535 ] || fail "the first refresh's calls are not all in the record: $calls"
echo "stopped in its first refresh: status 0, $calls calls kept"
