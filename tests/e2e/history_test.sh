#!/usr/bin/env bash
# The record of calls end to end, on a board this script plays itself: tavweb records
# each call with its node, the name as shown (the disguised caller only as disguised),
# its activities and durations; tavlast lists them and their totals; the page's
# timeline draws them in Chromium at desktop and phone width (screenshots kept in the
# build tree). Then kill -9 of tavweb in the middle of calls and a restart: no call is
# lost, the caller still on line goes on as the same call with the gap marked, the one
# who left meanwhile ends where last seen. Last, a corrupt record: the message, the
# file kept aside, a new record, and the live board served all the while; a name the
# file holds damaged is shown, not a failure.
set -euo pipefail
export LC_ALL=C.UTF-8 TZ=UTC
source "$TAV_SOURCE/tests/e2e_lib/record.sh"
source "$TAV_SOURCE/tests/e2e_lib/browser.sh"

board=$(mktemp -d)
record=$board/state/history.db
shots=${TAV_TEST_HELPERS:-$board}/../e2e_screenshots
web_pid=""
cleanup() {
  if [ -n "$web_pid" ]; then kill "$web_pid" 2>/dev/null; wait "$web_pid" 2>/dev/null || true; fi
  browser_stop
  rm -rf "$board"
}
trap cleanup EXIT
source "$TAV_SOURCE/tests/e2e_lib/fail.sh"
source "$TAV_SOURCE/tests/e2e_lib/wait.sh"
fail_details() { [ ! -f "$board/tavweb.out" ] || cat "$board/tavweb.out"; }

printf 'LINES=3\r\nVISIBLE=3\r\nDELAY=200\r\nHIDEUSER=Heinz Kr\x84mer\r\nHIDENAME=Guest\r\nHIDEACTI=Browsing\r\n' \
  >"$board/tavlix.ini"
on_line "" "" ""

# Whether tavlast's output (with the options "${@:2}") matches the pattern $1; the
# output stays in last.out.
last_shows() {
  local pattern=$1
  shift
  "$TAV_BIN/tavlast" --history "$record" "$@" >"$board/last.out" 2>&1 || true
  grep -Eq "$pattern" "$board/last.out"
}
# Waits until tavlast's output (with the options given) matches the pattern $1.
wait_for_last() {
  wait_until last_shows "$@" && return 0
  local pattern=$1
  shift
  cat "$board/last.out"
  fail "tavlast $* never showed /$pattern/"
}

start_web
doing 1 "Reading mail"
doing 2 "Secret stuff"
on_line "Anna Berg" $'Heinz Kr\x84mer' ""
wait_for_last "Guest"
sleep 2
doing 1 "Downloading files"
sleep 3
on_line "" $'Heinz Kr\x84mer' ""
doing 1 "Waiting for a call"
wait_for_last "^ +1  Anna Berg +[0-9-]+ [0-9:]+ +[0-9]{2}:[0-9]{2} +0:00:0[5-9] +Downloading files$"
grep -Eq "^ +2  Guest +\?[0-9-]+|^ +2  Guest +[0-9-]+ [0-9:]+ +on line +0:00:[0-9]{2} +Browsing$" \
  "$board/last.out" || fail "the disguised caller is not listed as Guest on line: $(cat "$board/last.out")"
"$TAV_BIN/tavlast" --history "$record" --json --node 1 >"$board/last.json"
grep -q '"name": "Anna Berg"' "$board/last.json" || fail "no JSON for node 1"
"$TAV_BIN/tavlast" --history "$record" --totals activity >"$board/totals.out"
grep -Eq "^Reading mail +1 +0:00:0[2-9]$" "$board/totals.out" || fail "totals: $(cat "$board/totals.out")"
# The real name never reaches the record, in no form.
for file in "$record" "$record-wal"; do
  [ -f "$file" ] && ! grep -aq "Heinz\|Kr.mer" "$file" || [ ! -f "$file" ] ||
    fail "the disguised caller's real name is in $file"
done

# The page's timeline, at desktop width and at a phone's.
if browser_available; then
  mkdir -p "$shots"
  for size in "1280 900 desktop" "390 844 phone"; do
    read -r width height name <<<"$size"
    browser_start "$url" "$width" "$height"
    browser_page "wait=!document.getElementById('history').hidden" \
      "wait=[...document.querySelectorAll('.tl-bar')].some((bar) => bar.textContent === 'Anna Berg' &&
         bar.title.includes('Reading mail') && bar.title.includes('Downloading files'))" \
      "wait=[...document.querySelectorAll('.tl-bar.open')].some((bar) => bar.textContent === 'Guest')" \
      "wait=!document.body.textContent.includes('Heinz')" \
      "wait=document.querySelectorAll('.tl-row').length === 4" \
      "wait=document.querySelector('#last-callers tbody').rows.length === 2" \
      "wait=document.documentElement.scrollWidth <= window.innerWidth" \
      "wait=document.fonts.status === 'loaded'" >/dev/null || fail "the $name timeline"
    # A tap on a bar shows its activities below the timeline.
    browser_page "eval=[...document.querySelectorAll('.tl-bar')].find((bar) =>
        bar.textContent === 'Anna Berg').click()" \
      "wait=document.getElementById('call-detail').textContent.includes('Downloading files')" \
      >/dev/null || fail "a tap on the $name timeline's bar"
    browser_page "eval=document.getElementById('history').scrollIntoView()" screenshot |
      tail -n 1 | base64 -d >"$shots/history-$name.png"
    browser_stop
  done
else
  echo "SKIP: the timeline in Chromium (chromium is not installed)"
fi

# A call that begins, while another is on line; then tavweb killed in the middle of
# both. Bert leaves while nothing records; Guest is still on line at the restart.
on_line "" $'Heinz Kr\x84mer' "Bert Cole"
doing 3 "Playing doors"
wait_for_last "^ +3  Bert Cole .*on line"
sleep 1
kill -9 "$web_pid"
wait "$web_pid" 2>/dev/null || true
web_pid=""
on_line "" $'Heinz Kr\x84mer' ""
sleep 2
start_web
grep -q "another program records" "$board/tavweb.out" && fail "the lock of the killed tavweb held"
wait_for_last "gap 0:00:0[1-9]" --node 2
[ "$(grep -c "Guest" "$board/last.out")" = 1 ] || fail "Guest's call is not one call: $(cat "$board/last.out")"
grep -Eq "^ +2  Guest .*on line" "$board/last.out" || fail "Guest's call did not go on"
wait_for_last "^ +3  Bert Cole +[0-9-]+ [0-9:]+ +~[0-9:]+ " --node 3
"$TAV_BIN/tavlast" --history "$record" --last 0 >"$board/all.out"
[ "$(grep -c '^ *[0-9]' "$board/all.out")" = 3 ] || fail "not three calls: $(cat "$board/all.out")"

# A second tavweb on the same record says so and only reads it.
"$TAV_BIN/tavweb" --system-dir "$board" --listen 127.0.0.1:0 --history "$record" \
  >"$board/second.out" 2>&1 &
second=$!
tavweb_port "$board/second.out" >/dev/null || fail "the second tavweb did not start: $(cat "$board/second.out")"
kill "$second"; wait "$second" 2>/dev/null || true
grep -q "another program records into $record; this one only reads it" "$board/second.out" ||
  fail "the second tavweb: $(cat "$board/second.out")"

# --forget deletes one name's calls.
"$TAV_BIN/tavweb" --history "$record" --forget "bert cole" | grep -q "1 call of bert cole forgotten" ||
  fail "--forget"
"$TAV_BIN/tavlast" --history "$record" --name "Bert Cole" | grep -q "Bert" && fail "Bert not forgotten"
# A mistyped path: tavweb forgets nothing, makes no file and says it is a wrong call;
# tavlast says there is no such record.
status=0
"$TAV_BIN/tavweb" --history "$record.typo" --forget "bert cole" >"$board/typo.out" 2>&1 || status=$?
[ "$status" = 2 ] && grep -q "^tavweb: there is no record $record.typo to forget bert cole in$" \
  "$board/typo.out" || fail "--forget in a missing record (status $status): $(cat "$board/typo.out")"
status=0
"$TAV_BIN/tavlast" --history "$record.typo" >"$board/typo.out" 2>&1 || status=$?
[ "$status" = 1 ] && grep -q "^tavlast: cannot read the record $record.typo: there is no such file" \
  "$board/typo.out" || fail "tavlast on a missing record (status $status): $(cat "$board/typo.out")"
[ ! -e "$record.typo" ] || fail "a missing record was made"

# A name held as bytes that are not UTF-8 (a damaged or edited record) shows as U+FFFD
# in tavlast --json and in /history/, and tavweb goes on serving.
sqlite3 -cmd '.timeout 10000' "$record" \
  "UPDATE calls SET name = CAST(x'416e6e61ff' AS TEXT) WHERE name = 'Anna Berg'"
"$TAV_BIN/tavlast" --history "$record" --json >"$board/damaged.json" 2>&1 ||
  fail "tavlast --json on a damaged name: $(cat "$board/damaged.json")"
grep -q $'"Anna\xef\xbf\xbd"' "$board/damaged.json" || fail "tavlast --json: $(cat "$board/damaged.json")"
curl -s "${url}history/last.json" >"$board/damaged_last.json" || true
grep -q $'"Anna\xef\xbf\xbd"' "$board/damaged_last.json" ||
  fail "/history/last.json on a damaged name: $(cat "$board/damaged_last.json")"
kill -0 "$web_pid" 2>/dev/null || fail "tavweb ended on a damaged name"

# A corrupt record: kept aside with a message, a new one started, the board served.
kill "$web_pid"; wait "$web_pid" 2>/dev/null || true
web_pid=""
rm -f "$record-wal" "$record-shm"
head -c 20000 /dev/urandom >"$record"
start_web
wait_until grep -q "is damaged" "$board/tavweb.out" || true
grep -q "the record $record is damaged (.*): kept aside as $record.corrupt-[0-9]*T[0-9]*Z, a new record is started" \
  "$board/tavweb.out" || fail "no message about the damaged record"
[ "$(ls "$record".corrupt-* | wc -l)" = 1 ] || fail "the damaged record was not kept aside"
curl -s "${url}nodes.json" | grep -q '"name":"Guest"' || fail "the live board is not served"
wait_for_last "^ +2  Guest .*on line"
echo "history test passed"
