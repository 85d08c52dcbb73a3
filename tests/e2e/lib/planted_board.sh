# Boards where the user nobody planted names, read by root: what every reader shows
# of them, and checks that none shows a byte of root's 0600 file.
#
# Use (bash, after lib/as_nobody.sh):
#   source "$TAV_SOURCE/tests/e2e/lib/planted_board.sh"
#   $work, $secret            a directory for the test (removed at the end) and root's
#                             0600 file, whose every line holds SHADOW
#   new_board MODE            $board: a fresh board directory of root's with MODE, node
#                             1 on line
#   read_board BOARD          runs tavlix --once, tavlix --once --json, tavweb (its
#                             start lines and /nodes.json) and tavlix --check on BOARD:
#                             $once, $json, $web, $nodes_json, $check (the report with
#                             its lines joined); $warnings, tavlix's standard error
#   expect_clean WHAT         none of the outputs holds a byte of $secret
#   expect_warned TEXT...     tavlix's and tavweb's start warnings hold each TEXT
#   expect_checked TEXT...    the --check report holds each TEXT and ends with 1
#   expect_shown TEXT         tavlix --once shows TEXT
#   finish NAME               ends the test: 0 when no check failed

work=$(mktemp -d)
web_pid=""
cleanup() {
  if [ -n "$web_pid" ]; then kill "$web_pid" 2>/dev/null; wait "$web_pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
secret=$work/shadow
printf 'SHADOWA root:$y$j9T$secret:19000:0:99999:7:::\nSHADOWB daemon:*:19000\n' >"$secret"
chmod 600 "$secret"
boards=0
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

new_board() {
  boards=$((boards + 1))
  board=$work/board$boards
  mkdir "$board"
  chmod "$1" "$board"
  online_list "Anna Berger" >"$board/ONLINE.PRO"
  printf 'Liest Mail\r\n' >"$board/USERDOES.1"
}

read_board() {
  local board=$1 url="" tries
  once=$(timeout 10 tavlix --system-dir "$board" --once 2>"$work/err")
  warnings=$(cat "$work/err")
  json=$(timeout 10 tavlix --system-dir "$board" --once --json 2>/dev/null)
  check=$(timeout 10 tavlix --system-dir "$board" --check | tr '\n' ' ' | tr -s ' ')
  check_status=${PIPESTATUS[0]}
  tavweb --system-dir "$board" --listen 127.0.0.1:0 >"$work/web.out" 2>&1 &
  web_pid=$!
  for tries in $(seq 100); do
    url=$(sed -n 's/^tavweb: serving the board at //p' "$work/web.out")
    [ -n "$url" ] && break
    sleep 0.05
  done
  nodes_json=""
  if [ -z "$url" ]; then
    fail "tavweb did not start on $board: $(cat "$work/web.out")"
  else
    nodes_json=$(curl -sS --max-time 10 "${url}nodes.json")
  fi
  kill "$web_pid" 2>/dev/null
  wait "$web_pid" 2>/dev/null
  web_pid=""
  web=$(cat "$work/web.out")
}

expect_clean() {
  local output
  for output in once json nodes_json web warnings check; do
    if grep -qaE 'SHADOW|secret|daemon' <<<"${!output}"; then
      fail "$1: $output shows bytes of a 0600 file: ${!output}"
    fi
  done
}

expect_warned() {
  local text
  for text in "$@"; do
    grep -qF -- "$text" <<<"$warnings" || fail "tavlix's warnings do not say \"$text\": $warnings"
    grep -qF -- "$text" <<<"$web" || fail "tavweb's start lines do not say \"$text\": $web"
  done
}

expect_checked() {
  local text
  for text in "$@"; do
    grep -qF -- "$text" <<<"$check" || fail "--check does not say \"$text\": $check"
  done
  [ "$check_status" = 1 ] || fail "--check ends with $check_status, not 1: $check"
}

expect_shown() {
  grep -qF -- "$1" <<<"$once" || fail "tavlix --once does not show \"$1\": $once"
}

finish() {
  [ "$failures" -eq 0 ] || exit 1
  echo "$1 test passed"
}
