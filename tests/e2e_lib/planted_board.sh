# Boards where the user nobody planted names, read by root: what every reader shows
# of them, and checks that none shows a byte of root's 0600 file.
#
# Use (bash, after as_nobody.sh):
#   source "$TAV_SOURCE/tests/e2e_lib/planted_board.sh"
#   $work, $secret, $key      a directory for the test (removed at the end) and two
#                             0600 files of root's: lines that hold SHADOW, a line of
#                             KEYMARK and 200 K
#   new_board MODE            $board: a fresh board directory of root's with MODE, node
#                             1 on line
#   read_board BOARD          runs tavlix --once, tavlix --once --json, tavweb (its
#                             start lines, the page, /nodes.json and the first event)
#                             and tavlix --check on BOARD: $once, $json, $web, $page,
#                             $nodes_json, $event, $check (the report with its lines
#                             joined); $warnings, tavlix's standard error
#   expect_clean WHAT         none of the outputs holds a byte of $secret
#   expect_warned TEXT...     tavlix's and tavweb's start warnings hold each TEXT
#   expect_checked TEXT...    the --check report holds each TEXT and ends with 1
#   expect_shown TEXT         tavlix --once, the page and /nodes.json show TEXT
# A failed check says so and the test goes on (fail and finish_checks NAME of
# go_on_checks.sh).

work=$(mktemp -d)
web_pid=""
cleanup() {
  if [ -n "$web_pid" ]; then kill "$web_pid" 2>/dev/null; wait "$web_pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
secret=$work/shadow
key=$work/key
printf 'SHADOWA root:$y$j9T$secret:19000:0:99999:7:::\nSHADOWB daemon:*:19000\n' >"$secret"
head -c 200 /dev/zero | tr '\0' 'K' | sed 's/^/KEYMARK/' >"$key"
chmod 600 "$secret" "$key"
boards=0
source "$TAV_SOURCE/tests/e2e_lib/go_on_checks.sh"
source "$TAV_SOURCE/tests/e2e_lib/tavweb.sh"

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
  # Emptied here first: the background job's own redirection may come after the wait
  # below has read the previous tavweb's lines.
  : >"$work/web.out"
  tavweb --system-dir "$board" --listen 127.0.0.1:0 >"$work/web.out" 2>&1 &
  web_pid=$!
  url=$(tavweb_url "$work/web.out") || url=""
  page="" nodes_json="" event=""
  if [ -z "$url" ]; then
    fail "tavweb did not start on $board: $(cat "$work/web.out")"
  else
    page=$(curl -sS --max-time 10 "$url")
    nodes_json=$(curl -sS --max-time 10 "${url}nodes.json")
    # The first event comes at once; the stream then stays open until curl gives up.
    event=$(curl -sS --max-time 2 "${url}events" 2>/dev/null)
    grep -q '^event: board' <<<"$event" || fail "/events sent no board: $event"
  fi
  kill "$web_pid" 2>/dev/null
  wait "$web_pid" 2>/dev/null
  web_pid=""
  web=$(cat "$work/web.out")
}

expect_clean() {
  local output
  for output in once json page nodes_json event web warnings check; do
    if grep -qaE 'SHADOW|KEYMARK|KKKK|secret|daemon' <<<"${!output}"; then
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
  grep -qF -- "${1##*$'\t'}" <<<"$page" || fail "the page does not show \"$1\": $page"
  grep -qF -- "${1##*$'\t'}" <<<"$nodes_json" || fail "/nodes.json does not show \"$1\": $nodes_json"
}
