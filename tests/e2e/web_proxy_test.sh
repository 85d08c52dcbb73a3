#!/usr/bin/env bash
# tavweb behind Debian's nginx, configured with the very block the README gives, at the
# sub-path /board/: a real browser loads the page through the proxy, with its style
# sheets, script and font, its event stream goes live, and a tavset write shows on
# the page; a name the proxy passes on and tavweb does not serve is answered and
# logged with the --allow-host that serves it; a stream read through the proxy gets an event as it happens, not when a
# buffer fills. nginx runs as an instance of its own: its own prefix, configuration
# and unprivileged port in a temporary directory.
set -euo pipefail
export LC_ALL=C.UTF-8
source "$TAV_SOURCE/tests/e2e_lib/board.sh"
source "$TAV_SOURCE/tests/e2e_lib/tavweb.sh"
source "$TAV_SOURCE/tests/e2e_lib/browser.sh"
nginx=$(command -v nginx || echo /usr/sbin/nginx)
[ -x "$nginx" ] || { echo "SKIP: nginx is not installed"; exit 77; }
browser_available || { echo "SKIP: chromium is not installed"; exit 77; }

work=$(mktemp -d)
chmod 755 "$work"  # nginx's workers (nobody, under root) make their temporary files here
board="$work/board"
mkdir "$board"
web_pid=""
nginx_pid=""
stream_pid=""
cleanup() {
  browser_stop
  if [ -n "$stream_pid" ]; then kill "$stream_pid" 2>/dev/null || true; wait "$stream_pid" 2>/dev/null || true; fi
  if [ -n "$nginx_pid" ]; then kill -QUIT "$nginx_pid" 2>/dev/null || true; wait "$nginx_pid" 2>/dev/null || true; fi
  if [ -n "$web_pid" ]; then kill "$web_pid" 2>/dev/null || true; wait "$web_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
source "$TAV_SOURCE/tests/e2e_lib/fail.sh"
source "$TAV_SOURCE/tests/e2e_lib/wait.sh"
fail_details() {
  echo "--- tavweb:"; cat "$work/tavweb.out" 2>/dev/null || true
  echo "--- nginx:"; cat "$work/error.log" 2>/dev/null || true
}

online_list "Anna Berg" "Bob" >"$board/ONLINE.PRO"
printf 'Reading mail\r\n' >"$board/USERDOES.1"
printf 'Waiting\r\n' >"$board/USERDOES.2"
printf 'LINES=2\r\nVISIBLE=2\r\nDELAY=200\r\n' >"$board/tavlix.ini"
chmod -R a+rX "$board"

"$TAV_BIN/tavweb" --system-dir "$board" --listen 127.0.0.1:0 >"$work/tavweb.out" 2>&1 &
web_pid=$!
web_port=$(tavweb_port "$work/tavweb.out") || fail "tavweb did not start"

# The README's block, with the port tavweb got.
location=$(sed -n '/^```nginx$/,/^```$/p' "$TAV_SOURCE/README.md" | sed '1d;$d')
grep -q 'proxy_pass http://127.0.0.1:8437/;' <<<"$location" || fail "no nginx block in the README"
location=${location//127.0.0.1:8437/127.0.0.1:$web_port}

# An unprivileged port that is free: nginx says at once when its bind fails.
nginx_answers() {
  kill -0 "$nginx_pid" 2>/dev/null && curl -s -o /dev/null "http://127.0.0.1:$proxy_port/"
}
nginx_answers_or_ended() { nginx_answers || ! kill -0 "$nginx_pid" 2>/dev/null; }
for attempt in $(seq 10); do
  proxy_port=$((20000 + RANDOM % 40000))
  cat >"$work/nginx.conf" <<EOF
worker_processes 1;
pid $work/nginx.pid;
error_log $work/error.log;
daemon off;
events { worker_connections 64; }
http {
  access_log off;
  client_body_temp_path $work/client_body;
  proxy_temp_path $work/proxy;
  fastcgi_temp_path $work/fastcgi;
  uwsgi_temp_path $work/uwsgi;
  scgi_temp_path $work/scgi;
  server {
    listen 127.0.0.1:$proxy_port;
$location
  }
}
EOF
  "$nginx" -p "$work" -c "$work/nginx.conf" 2>>"$work/error.log" &
  nginx_pid=$!
  wait_until nginx_answers_or_ended || true
  nginx_answers && break
  wait "$nginx_pid" 2>/dev/null || true
  nginx_pid=""
done
[ -n "$nginx_pid" ] || fail "nginx did not start"
site="http://127.0.0.1:$proxy_port"

# The sub-path without its slash is sent to it; with it, the page.
[ "$(curl -s -o /dev/null -w '%{http_code} %{redirect_url}' "$site/board")" = "301 $site/board/" ] ||
  fail "/board is not redirected to /board/"
curl -fsS "$site/board/" | grep -q '<title>Who is on line</title>' || fail "no page through the proxy"
[ "$(curl -s -o /dev/null -w '%{http_code}' "$site/page.css")" = 404 ] ||
  fail "the site's own root should not reach tavweb"

# The site's own name, which the proxy passes on, is refused until --allow-host names
# it: the answer and tavweb's log say so.
refused=$(curl -s -w '%{http_code}' -H 'Host: bbs.example.org' "$site/board/nodes.json")
grep -q -- '--allow-host=bbs.example.org' <<<"$refused" || fail "the 421 does not name --allow-host: $refused"
[ "${refused: -3}" = 421 ] || fail "a name not allowed got ${refused: -3}"
grep -qx 'tavweb: answered 421 to a request for "bbs.example.org", a name it does not serve; --allow-host=bbs.example.org serves it' \
  "$work/tavweb.out" || fail "no log line for the refused name"

# An event comes through the proxy as it happens: nginx would hold it in its buffer
# but for the stream's X-Accel-Buffering.
curl -sN --max-time 60 "$site/board/events" >"$work/stream" 2>/dev/null &
stream_pid=$!
wait_until grep -q '^event: board' "$work/stream" || fail "no board event through the proxy"
"$TAV_BIN/tavset" --system-dir "$board" --node 2 Through the proxy
wait_until grep -q '"activity":"Through the proxy"' "$work/stream" ||
  fail "the node event stayed in the proxy: $(cat "$work/stream")"
kill "$stream_pid" 2>/dev/null || true
wait "$stream_pid" 2>/dev/null || true
stream_pid=""

# The page in a browser through the proxy: its sheets, script and font load from
# under /board/, and its stream goes live.
browser_start "$site/board/"
browser_page "wait=document.readyState === 'complete'" \
  "wait=document.getElementById('status').textContent === ''" \
  "wait=$(page_field l2-activity) === 'Through the proxy'" \
  "wait=getComputedStyle(document.getElementById('l1-name')).position === 'absolute'" \
  "wait=getComputedStyle(document.getElementById('l2-name')).top !== getComputedStyle(document.getElementById('l1-name')).top" \
  "wait=[...document.fonts].some((font) => font.family.includes('Board CP437') && font.status === 'loaded')" ||
  fail "the page through the proxy did not load whole or go live"
"$TAV_BIN/tavset" --system-dir "$board" --node 1 Live through nginx
browser_page "wait=$(page_field l1-activity) === 'Live through nginx'" ||
  fail "a change did not reach the page through the proxy"
echo "web proxy test passed"
