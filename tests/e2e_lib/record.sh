# The record of calls' end-to-end tests: a board the script plays itself and tavweb
# recording it.
#
# Use (bash), with $board (the board directory) and $record (the record file) set and
# a fail function that reports and exits:
#   source "$TAV_SOURCE/tests/e2e_lib/record.sh"
#   on_line NAME...     replaces the on-line list whole ("" for a free node)
#   doing NODE TEXT     replaces node NODE's activity file whole
#   start_web           starts tavweb on the board with --history $record; sets web_pid
#                       and url (the page's address, ending in "/")
source "$TAV_SOURCE/tests/e2e_lib/board.sh"
source "$TAV_SOURCE/tests/e2e_lib/tavweb.sh"

on_line() {
  online_list "$@" >"$board/ONLINE.PRO.new" && mv "$board/ONLINE.PRO.new" "$board/ONLINE.PRO"
}

doing() {
  printf '%s\r\n' "$2" >"$board/USERDOES.$1.new" && mv "$board/USERDOES.$1.new" "$board/USERDOES.$1"
}

start_web() {
  : >"$board/tavweb.out"
  "$TAV_BIN/tavweb" --system-dir "$board" --listen 127.0.0.1:0 --history "$record" \
    >"$board/tavweb.out" 2>&1 &
  web_pid=$!
  url=$(tavweb_url "$board/tavweb.out") || fail "tavweb did not start"
}
