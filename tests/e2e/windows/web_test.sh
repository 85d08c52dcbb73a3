#!/usr/bin/env bash
# tavweb.exe under wine in a tmux pane: it serves the board as the POSIX tavlix reads
# it (the nodes of /nodes.json are those of tavlix --once --json), the page and the
# CP437 font beside it, refuses a wrong --listen with 2, serves a change long before
# its DELAY of half a minute (the board directory's change notification wakes it),
# and Ctrl-C ends it with 0.
set -euo pipefail
export LC_ALL=C.UTF-8
source "$TAV_SOURCE/tests/e2e_lib/wine.sh"
source "$TAV_SOURCE/tests/e2e_lib/board.sh"
source "$TAV_SOURCE/tests/e2e_lib/tmux.sh"
[ -x "$TAV_WINDOWS_BIN/tavweb.exe" ] || { echo "SKIP: no tavweb.exe" >&2; exit 77; }
command -v curl >/dev/null || { echo "SKIP: no curl" >&2; exit 77; }

board=$(mktemp -d)
trap 'rm -rf "$board"' EXIT
online_list "Anna Berger" "" "Bj$(printf '\x94')rn" >"$board/ONLINE.PRO"
printf 'Liest Nachrichten\r\n' >"$board/USERDOES.1"
printf 'Wartet\r\nFake F\x81nf\r\n' >"$board/USERDOES.2"
printf 'DELAY=30000\r\n' >"$board/tavlix.ini"  # read from the current directory

source "$TAV_SOURCE/tests/e2e_lib/fail.sh"
source "$TAV_SOURCE/tests/e2e_lib/wait.sh"
fail_details() { tmux_capture; }

status=0
wine_run tavweb.exe "/S:$(windows_path "$board")" --listen nowhere >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || fail "a wrong --listen ends with $status, not 2"

# A port of this run's own: the first free one from a random start.
port=$((20000 + RANDOM % 20000))
tmux_start "cd $(printf %q "$board") && $(wine_command) $(printf %q "$TAV_WINDOWS_BIN/tavweb.exe") /S:$(printf %q "$(windows_path "$board")") --listen 127.0.0.1:$port; echo \"status \$?\"; sleep 600"
tmux_wait_for '^tavweb: (serving|cannot listen)' 60 || fail "tavweb.exe does not start"
tmux_capture | grep -q '^tavweb: serving' || { echo "SKIP: port $port is taken" >&2; exit 77; }

nodes=$(curl -fsS "http://127.0.0.1:$port/nodes.json")
expected=$("$TAV_BIN/tavlix" --system-dir "$board" --once --json)
[ -n "$(board_nodes "$expected")" ] && [ "$(board_nodes "$nodes")" = "$(board_nodes "$expected")" ] ||
  fail "tavweb.exe serves $nodes; the POSIX tavlix reads $expected"
curl -fsS "http://127.0.0.1:$port/" | grep -q '<html' || fail "no page"
[ "$(curl -fsS "http://127.0.0.1:$port/cp437.ttf" | wc -c)" -gt 10000 ] || fail "no font"

# A change is served soon though the next refresh is half a minute away.
"$TAV_BIN/tavset" --system-dir "$board" --node 1 Liest die Zeitung
# (The wait stays short of that refresh, which would show the change by itself.)
serves_change() { grep -q '"activity":"Liest die Zeitung"' <<<"$(curl -fsS "http://127.0.0.1:$port/nodes.json")"; }
wait_until -s 20 serves_change || fail "a change is not served before the next DELAY refresh"

tmux_send C-c
tmux_wait_for 'status 0$' 30 || fail "Ctrl-C does not end it with 0"
echo PASS
