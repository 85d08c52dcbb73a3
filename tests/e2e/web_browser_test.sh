#!/usr/bin/env bash
# tavweb's page in a real browser (Debian's chromium, headless): the DOM shows the
# board's names with their CP437 glyphs at the places of the layout, a tavset write
# and a tavfake write show on the live page at the next refresh (the changed field
# flashing), names holding markup show as text and make no element, the page works
# under localhost as under 127.0.0.1, and with tavweb gone it shows at once that it is
# no longer live, until the stream is back.
set -euo pipefail
export LC_ALL=C.UTF-8
source "$TAV_SOURCE/tests/e2e_lib/board.sh"
source "$TAV_SOURCE/tests/e2e_lib/browser.sh"
source "$TAV_SOURCE/tests/e2e_lib/tavweb.sh"
source "$TAV_SOURCE/tests/e2e_lib/fail.sh"
browser_available || { echo "chromium is not installed"; exit 77; }

board=$(mktemp -d)
web_pid=""
cleanup() {
  if [ -n "$web_pid" ]; then kill "$web_pid"; wait "$web_pid" || true; fi
  browser_stop
  rm -rf "$board"
}
trap cleanup EXIT

# Node 2 is free; node 3's name holds CP437 glyphs and markup.
online_list "Anna Berg" "" $'\x01\x82l\xe1 <img src=x onerror="document.title=1">' \
  >"$board/ONLINE.PRO"
printf 'Reading mail\r\n' >"$board/USERDOES.1"
printf 'Waiting\r\nFake Fred\r\n' >"$board/USERDOES.2"
printf 'Chat \x03\r\n' >"$board/USERDOES.3"
printf 'LINES=3\r\nVISIBLE=3\r\nDELAY=200\r\nNAMELENGTH2=12\r\n' >"$board/tavlix.ini"

"$TAV_BIN/tavweb" --system-dir "$board" --listen 127.0.0.1:0 >"$board/tavweb.out" 2>&1 &
web_pid=$!
url=$(tavweb_url "$board/tavweb.out") || fail "tavweb did not start: $(cat "$board/tavweb.out")"

no_markup="document.querySelectorAll('img').length === 0 && document.title === 'Who is on line'"

browser_start "$url"
# The page is complete and its event stream has sent the board.
browser_page "wait=document.readyState === 'complete'" \
  "wait=document.getElementById('status').textContent === ''"
browser_page "wait=$(page_field l1-name) === 'Anna Berg' && $(page_field l1-activity) === 'Reading mail'" \
  "wait=$(page_field l2-name) === 'Fake Fred   '" \
  "wait=$(page_field l3-name) === '☺élß <img src=x onerror=\"document.title=1\">'" \
  "wait=$(page_field l3-activity) === 'Chat ♥'" \
  "wait=$no_markup" \
  "wait=[...document.fonts].some((font) => font.family.includes('Board CP437') && font.status === 'loaded')"
# The script's clock shows a time of day as the server's does: the cases of the one
# table.
clock_cases=$(grep -v '^#' "$TAV_SOURCE/tests/fixtures/clock_cases.txt" |
  while IFS='|' read -r time text; do printf "[[%s],'%s']," "${time// /,}" "$text"; done)
browser_page "wait=[${clock_cases%,}].every(([time, text]) => clockText(...time) === text)"
# Columns as the layout gives them: name at 5, activity at 40.
browser_page "wait=(() => { const name = document.getElementById('l1-name').offsetLeft;
  const activity = document.getElementById('l1-activity').offsetLeft;
  return Math.round(activity / name * 4) === 39; })()"
# The clock runs, on the server's time.
browser_page "eval=window.firstClock = document.getElementById('clock').textContent" >/dev/null
browser_page "wait=/^[0-2][0-9]:[0-5][0-9]:[0-5][0-9]$/.test($(page_field clock)) && $(page_field clock) !== window.firstClock"
# The table for screen readers holds every node too.
browser_page "wait=document.querySelector('#node-2 td:nth-child(2)').textContent === 'Fake Fred'"

# Writes while the page is open show at the next refresh, and the field flashes.
"$TAV_BIN/tavset" --system-dir "$board" --node 1 Chatting with the sysop
browser_page "wait=$(page_field l1-activity) === 'Chatting with the sysop'" \
  "wait=document.getElementById('l1-activity').classList.contains('flash')" \
  "wait=document.querySelector('#node-1 td:nth-child(3)').textContent === 'Chatting with the sysop'"
PROBOARD="$board" "$TAV_BIN/tavfake" 2 '<script>document.title=2</script>' Idle >/dev/null
browser_page "wait=$(page_field l2-name) === '<script>docu'" \
  "wait=document.querySelector('#node-2 td:nth-child(2)').textContent === '<script>document.title=2</script>'" \
  "wait=$no_markup && document.querySelectorAll('script').length === 1"

# The same page under this machine's loopback name, its stream included.
browser_stop
browser_start "${url/127.0.0.1/localhost}"
# On a busy sandbox the loopback has been seen to drop the new browser's first
# connections: the page came, its script and style sheets failed with a network error
# (no answer of tavweb's at all). Such a page is loaded once more, its loads named.
script_runs="wait=document.readyState === 'complete' && typeof clockText === 'function'"
if ! browser_page "$script_runs" 2>/dev/null; then
  echo "the page's files did not load; loading it again:" >&2
  browser_page "eval=performance.getEntriesByType('resource').map((entry) =>
    entry.name + ' ' + entry.responseStatus).join(', ')" "eval=location.reload()" >&2
  browser_page "$script_runs"
fi
browser_page "wait=document.readyState === 'complete'" \
  "wait=$(page_field l1-activity) === 'Chatting with the sysop'" \
  "wait=document.getElementById('status').textContent === ''"
# tavweb gone: the page says at once that it is no longer live (dimmed, the clock
# stopped, since when, retrying), and comes back with the stream.
kill "$web_pid"
wait "$web_pid" || true
web_pid=""
browser_page "wait=document.body.classList.contains('offline')"
browser_page "wait=/^Not live since [0-2][0-9]:[0-5][0-9]:[0-5][0-9]: .*trying again\.$/.test(document.getElementById('status').textContent)" \
  "wait=getComputedStyle(document.querySelector('.screen')).opacity < 0.5 && getComputedStyle(document.querySelector('table')).opacity < 0.5"
browser_page "eval=window.stoppedClock = document.getElementById('clock').textContent" >/dev/null
sleep 1.5
browser_page "wait=$(page_field clock) === window.stoppedClock"
port=${url##*:}
port=${port%%/*}
printf 'Back again\r\n' >"$board/USERDOES.1"
"$TAV_BIN/tavweb" --system-dir "$board" --listen "127.0.0.1:$port" >"$board/tavweb.out" 2>&1 &
web_pid=$!
browser_page "wait=!document.body.classList.contains('offline')" \
  "wait=document.getElementById('status').textContent === ''" \
  "wait=$(page_field l1-activity) === 'Back again'" \
  "wait=$(page_field clock) !== window.stoppedClock"
echo "web browser test passed"
