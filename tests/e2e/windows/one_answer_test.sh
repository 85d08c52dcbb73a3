#!/usr/bin/env bash
# One board, one answer on every hosted platform: for the same fixture board with
# each kind of settings file (code page 437, UTF-8 as Notepad or an editor on Linux
# saves it, a byte-order mark before code page 437, lines that mix the two, a log that
# cannot be opened), tavlix --once --json, tavlix.exe --once --json under wine and
# the POSIX tavweb's /nodes.json give the same nodes; the disguised caller is
# disguised in each, and no local path leaves the machine.
set -euo pipefail
export LC_ALL=C.UTF-8
source "$TAV_SOURCE/tests/e2e_lib/wine.sh"
source "$TAV_SOURCE/tests/e2e_lib/board.sh"
source "$TAV_SOURCE/tests/e2e_lib/tavweb.sh"
[ -x "$TAV_BIN/tavweb" ] || { echo "SKIP: no POSIX tavweb" >&2; exit 77; }
command -v curl >/dev/null || { echo "SKIP: no curl" >&2; exit 77; }

board=$(mktemp -d)
web_pid=
cleanup() {
  if [ -n "$web_pid" ]; then kill "$web_pid" 2>/dev/null || true; wait "$web_pid" || true; fi
  rm -rf "$board"
}
trap cleanup EXIT

source "$TAV_SOURCE/tests/e2e_lib/fail.sh"


# The nodes of /nodes.json from the POSIX tavweb on the board as it is now.
web_nodes() {
  # Emptied here first: the background job's own redirection may come after the wait
  # below has read the previous tavweb's lines.
  : >"$board/web.out"
  "$TAV_BIN/tavweb" --system-dir "$board" --listen 127.0.0.1:0 >"$board/web.out" 2>&1 &
  web_pid=$!
  local url
  url=$(tavweb_url "$board/web.out") || fail "tavweb does not serve: $(cat "$board/web.out")"
  curl -fsS "${url}nodes.json"
  kill -TERM "$web_pid"
  wait "$web_pid" || true
  web_pid=
}

online_list "Anna Berger" "Heinz Kr$(printf '\x84')mer" "" >"$board/ONLINE.PRO"
printf 'Liest Nachrichten\r\n' >"$board/USERDOES.1"
printf 'Wartet\r\n' >"$board/USERDOES.2"

# The same settings, written four ways; HIDEUSER names node 2's caller.
layout=$'LINES=3\r\nHIDENAME=Gast\r\nHIDEACTI=Liest\r\nLOGNAME=No User OnLine\r\nLOGFILE3=/nowhere/node3.log\r\n'
declare -A settings=(
  [cp437]=$'; Einstellungen f\x81r DOS\r\nHIDEUSER=Heinz Kr\x84mer\r\n'
  [utf8]=$'; Einstellungen f\xc3\xbcr Linux\r\nHIDEUSER=Heinz Kr\xc3\xa4mer\r\n'
  [mark_cp437]=$'\xef\xbb\xbf; Einstellungen f\x81r DOS\r\nHIDEUSER=Heinz Kr\x84mer\r\n'
  [mixed]=$'; Einstellungen f\x81r DOS\r\nHIDEUSER=Heinz Kr\xc3\xa4mer\r\n'
)
expected='"node":1,"name":"Anna Berger","activity":"Liest Nachrichten" "node":2,"name":"Gast","activity":"Liest" "node":3,"name":"No User OnLine","activity":"zur Zeit keine Info" '
for kind in cp437 utf8 mark_cp437 mixed; do
  printf '%s%s' "${settings[$kind]}" "$layout" >"$board/TAVLIX.INI"
  posix=$(board_nodes "$("$TAV_BIN/tavlix" --system-dir "$board" --once --json)" | tr '\n' ' ')
  [ "$posix" = "$expected" ] || fail "$kind: tavlix --once --json gives $posix"
  windows=$(board_nodes "$(wine_run tavlix.exe --once --json "/S:$(windows_path "$board")" | tr -d '\r')" |
    tr '\n' ' ')
  [ "$windows" = "$posix" ] || fail "$kind: tavlix.exe gives $windows, tavlix $posix"
  web=$(board_nodes "$(web_nodes)" | tr '\n' ' ')
  [ "$web" = "$posix" ] || fail "$kind: /nodes.json gives $web, tavlix $posix"
done

# The mixed file is named by --check on both platforms.
for report in "$("$TAV_BIN/tavlix" --check --system-dir "$board" || true)" \
  "$(wine_run tavlix.exe --check "/S:$(windows_path "$board")" | tr -d '\r' || true)"; do
  tr -s ' \n' '  ' <<<"$report" | grep -q 'mixes code page 437 (1 line, the first line 1) and UTF-8 (1 line, the first line 2)' ||
    fail "--check does not name the mix: $report"
done
echo "PASS"
