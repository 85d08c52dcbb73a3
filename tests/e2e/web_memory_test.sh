#!/usr/bin/env bash
# tavweb's memory on the biggest board: 65,535 nodes, whose page, JSON and first event
# are megabytes each, and 300 viewers that ask for them and read nothing, while the
# board is read anew every half second. Its peak resident memory stays under 100 MB,
# and it still answers.
set -uo pipefail
export LC_ALL=C
board=$(mktemp -d)
web_pid=""
fds=()
cleanup() {
  for fd in "${fds[@]}"; do exec {fd}>&-; done
  if [ -n "$web_pid" ]; then kill "$web_pid" 2>/dev/null; wait "$web_pid" 2>/dev/null; fi
  rm -rf "$board"
}
trap cleanup EXIT
for i in $(seq 65535); do printf 'User %-58s\0' "$i"; done >"$board/ONLINE.PRO"
printf 'DELAY=500\r\n' >"$board/tavlix.ini"

# Every viewer comes from 127.0.0.1: all 300 are let in, where a tenth of the
# connections would be by default.
"$TAV_BIN/tavweb" --system-dir "$board" --listen 127.0.0.1:0 --max-per-address 300 \
  >"$board/out" 2>&1 &
web_pid=$!
port=""
for tries in $(seq 200); do
  port=$(sed -n 's|^tavweb: serving the board at http://127.0.0.1:\([0-9]*\)/$|\1|p' "$board/out")
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "$port" ] || { echo "FAIL: tavweb did not start: $(cat "$board/out")"; exit 1; }

paths=(/nodes.json /events /)
for i in $(seq 300); do
  exec {fd}<>"/dev/tcp/127.0.0.1/$port" || { echo "FAIL: connection $i refused"; exit 1; }
  printf 'GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n' "${paths[i % 3]}" >&"$fd"
  fds+=("$fd")
  [ $((i % 50)) = 0 ] && sleep 0.5  # over several refreshes, so that bodies of each are held
done
sleep 2
peak=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB$/\1/p' "/proc/$web_pid/status")
echo "peak resident memory: $peak kB"
[ "$peak" -lt 100000 ] || { echo "FAIL: tavweb held $peak kB"; exit 1; }
status=$(curl -s -o /dev/null -w '%{http_code}' --max-time 20 "http://127.0.0.1:$port/page.css")
[ "$status" = 200 ] || { echo "FAIL: /page.css answered $status"; exit 1; }
status=$(curl -s -o /dev/null -w '%{http_code}' --max-time 20 "http://127.0.0.1:$port/nodes.json")
[ "$status" = 200 ] || [ "$status" = 503 ] || { echo "FAIL: /nodes.json answered $status"; exit 1; }
echo "web memory test passed"
