#!/usr/bin/env bash
# The record on a full file system (a small tmpfs this script mounts; skipped where it
# may not): tavweb warns once that the record pauses, the live board goes on, and once
# there is room again the record tries again by itself, on a board that stays quiet,
# says it writes again and holds the calls of the pause.
set -uo pipefail
export LC_ALL=C.UTF-8
source "$TAV_SOURCE/tests/e2e_lib/record.sh"

board=$(mktemp -d)
disk=$board/disk
mkdir "$disk"
web_pid=""
cleanup() {
  if [ -n "$web_pid" ]; then kill "$web_pid" 2>/dev/null; wait "$web_pid" 2>/dev/null; fi
  mountpoint -q "$disk" && umount "$disk"
  rm -rf "$board"
}
trap cleanup EXIT
source "$TAV_SOURCE/tests/e2e_lib/fail.sh"
source "$TAV_SOURCE/tests/e2e_lib/wait.sh"
fail_details() { cat "$board/tavweb.out"; }
if ! mount -t tmpfs -o size=512k tmpfs "$disk" 2>"$board/mount.err"; then
  echo "SKIP: cannot mount a tmpfs here ($(cat "$board/mount.err")): the full disk is not tried"
  exit 77
fi
record=$disk/history.db

printf 'LINES=4\r\nVISIBLE=4\r\nDELAY=100\r\n' >"$board/tavlix.ini"
on_line "" "" "" ""
start_web

# The disk filled up, then calls with long names until the record cannot take them.
dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null
call=0
while ! grep -q "cannot be written" "$board/tavweb.out" && [ "$call" -lt 300 ]; do
  call=$((call + 1))
  # Each state held longer than tavweb's quickest reads apart (a quarter second).
  on_line "Caller $call $(printf '%050d' "$call")" "" "" ""
  sleep 0.4
  on_line "" "" "" ""
  sleep 0.4
done
grep -q "the record $record cannot be written (the disk is full): it pauses, keeps what it would write and tries again by itself, every few seconds; the live board goes on" \
  "$board/tavweb.out" || fail "no warning of the full disk after $call calls"
[ "$(grep -c "cannot be written" "$board/tavweb.out")" = 1 ] || fail "the warning came more than once"
# The live board goes on.
on_line "" "Paused Pete" "" ""
serves_pete() { grep -q '"name":"Paused Pete"' <<<"$(curl -s "${url}nodes.json")"; }
wait_until serves_pete || fail "the live board stopped"
on_line "" "" "" ""
sleep 0.3

# Room again, and the board stays quiet: the record's own retries write what waited.
rm -f "$disk/filler"
wait_until grep -q "is written again" "$board/tavweb.out" || true
grep -q "the record $record is written again" "$board/tavweb.out" || fail "the record did not resume"
"$TAV_BIN/tavlast" --history "$record" --name "Paused Pete" | grep -q "Paused Pete" ||
  fail "the call of the pause is not in the record"
"$TAV_BIN/tavlast" --history "$record" --name "Caller $call $(printf '%050d' "$call")" |
  grep -q "Caller $call " || fail "the call that met the full disk is not in the record"
echo "full disk test passed"
