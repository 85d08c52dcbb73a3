#!/usr/bin/env bash
# tavweb's notifications end to end, against a local HTTPS webhook receiver with a
# certificate made here (the client is told its authority; nothing leaves the
# machine): each chat form gets a log-on, a pattern and a log-off once; a name of
# mentions, markdown, a link and a line break arrives as plain text with mentions off;
# a receiver that answers 429, one that answers 500 and one that never answers are
# each handled as built while the page and the stream keep answering; a restart
# announces nobody again and sends nothing twice; a command gets the fields in its
# environment and on its standard input, runs nothing a name holds, and is ended when
# it hangs. Every webhook address holds a token that no output may show.
set -euo pipefail
export LC_ALL=C.UTF-8
source "$TAV_SOURCE/tests/e2e_lib/board.sh"

work=$(mktemp -d)
board=$work/board
hooks=$work/hooks
mkdir "$board" "$hooks" "$work/requests"
web_pid=""
server_pid=""
cleanup() {
  if [ -n "$web_pid" ]; then kill "$web_pid" 2>/dev/null || true; wait "$web_pid" || true; fi
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
source "$TAV_SOURCE/tests/e2e_lib/fail.sh"
source "$TAV_SOURCE/tests/e2e_lib/tavweb.sh"
source "$TAV_SOURCE/tests/e2e_lib/wait.sh"
fail_details() {
  echo "--- tavweb:"; cat "$work"/web*.out 2>/dev/null || true
  echo "--- requests:"; cat "$work/requests/requests" 2>/dev/null || true
}

# The requests the receiver got for path $1 whose body holds $2.
count() {
  local n=0 file
  for file in $(awk -v p="$1" '$2 == p {print $1}' "$work/requests/requests" 2>/dev/null); do
    grep -qF -- "$2" "$work/requests/$file.req" && n=$((n + 1))
  done
  echo "$n"
}
# The body of the last request to path $1.
last_body() {
  local file
  file=$(awk -v p="$1" '$2 == p {n = $1} END {print n}' "$work/requests/requests")
  sed '1,/^$/d' "$work/requests/$file.req"
}
arrived() { [ "$(count "$1" "$2")" -ge 1 ]; }
# The on-line list of the names "$@", replaced whole as a BBS replaces it.
set_online() {
  online_list "$@" >"$board/online.new"
  mv "$board/online.new" "$board/ONLINE.PRO"
}

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 \
  -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
"$TAV_TEST_HELPERS/webhook_server" "$work/cert.pem" "$work/key.pem" "$work/port" \
  "$work/requests" &
server_pid=$!
wait_until test -s "$work/port" || fail "the receiver did not start"
base="https://127.0.0.1:$(cat "$work/port")"
export CURL_CA_BUNDLE=$work/cert.pem TAVWEB_NOTIFY_RETRY=8

# Every address carries a token; most are in files only their owner may read.
for kind in discord ntfy json limit fail hang; do
  case $kind in limit | fail | hang) path=/$kind/TOKEN-$kind ;; *) path=/ok/TOKEN-$kind ;; esac
  printf '%s%s\n' "$base" "$path" >"$hooks/$kind"
done
chmod 600 "$hooks"/*
export SLACK_HOOK=$base/ok/TOKEN-slack
cat >"$work/command.sh" <<EOF
#!/bin/sh
{ printf 'env: %s|%s|%s|%s|%s\n' "\$TAV_EVENT" "\$TAV_NODE" "\$TAV_NAME" "\$TAV_DURATION" "\${SLACK_HOOK:-none}"
  printf 'stdin: '; cat; } >>"$work/command.out"
echo "ran for node \$TAV_NODE"
EOF
printf '#!/bin/sh\necho hanging\nexec sleep 600\n' >"$work/hang.sh"
chmod 755 "$work/command.sh" "$work/hang.sh"
cat >"$work/targets" <<EOF
# every kind, the chat forms with a pattern
discord @hooks/discord   on, off, match=Paging the sysop*
slack   \$SLACK_HOOK     on,off,match=Paging the sysop*
ntfy    @hooks/ntfy      on,off,match=Paging the sysop*
json    @$hooks/json     on,off,match=Paging the sysop*
json    @hooks/limit     on,off   # 429 first
json    @hooks/fail      on,off   # 500 twice
json    @hooks/hang      on,off   # never answers
exec    $work/command.sh on,off
exec    $work/hang.sh    off
EOF
chmod 644 "$work/targets"

# Mistakes are named, each with its line, and nothing is served.
printf 'discord %s/ok/TOKEN-plain\nirc x\njson @hooks/json on,sometimes\n' "$base" >"$work/bad"
chmod 644 "$work/bad" "$hooks/json"
status=0
"$TAV_BIN/tavweb" --system-dir "$board" --notify "$work/bad" >"$work/bad.out" 2>&1 || status=$?
chmod 600 "$hooks/json"
[ "$status" -eq 2 ] || fail "a wrong targets file gave $status"
grep -q "bad:1: a webhook address written here, where others may read it" "$work/bad.out" ||
  fail "a URL in a file others read: $(cat "$work/bad.out")"
grep -q 'bad:2: "irc" is no kind of target' "$work/bad.out" || fail "no kind: $(cat "$work/bad.out")"
grep -q "bad:3: others may read $hooks/json" "$work/bad.out" || fail "$(cat "$work/bad.out")"

# --notify-test: one message each, and what each answered.
printf 'discord @hooks/discord\njson %s/deny/TOKEN-deny\n' "$base" >"$work/tried"
chmod 600 "$work/tried"
status=0
(cd "$work" && "$TAV_BIN/tavweb" --system-dir "$board" --notify tried --notify-test) \
  >"$work/tried.out" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "--notify-test with a refusing target gave $status"
grep -qx "tavweb: notify-test discord $base/…: took it, answered 204" "$work/tried.out" ||
  fail "$(cat "$work/tried.out")"
grep -q "^tavweb: notify-test json $base/…: refused it, answered 403" "$work/tried.out" ||
  fail "$(cat "$work/tried.out")"
[ "$(count /ok/TOKEN-discord 'tavweb test message')" -eq 1 ] || fail "no test message"

set_online "" "" ""
printf 'LINES=3\r\nDELAY=100\r\n' >"$board/tavlix.ini"
chmod 644 "$board"/*

start_web() {
  "$TAV_BIN/tavweb" --system-dir "$board" --listen 127.0.0.1:0 --notify "$work/targets" \
    >"$work/$1" 2>&1 &
  web_pid=$!
  port=$(tavweb_port "$work/$1") || fail "tavweb did not start"
}
# The page and the stream answer within a few seconds, whatever the targets do.
page_answers() {
  curl -sf -m 5 "http://127.0.0.1:$port/nodes.json" >"$work/nodes.json" ||
    fail "the board's JSON did not come"
  curl -s -m 2 -N "http://127.0.0.1:$port/events" >"$work/events" || true
  grep -q '^event: board' "$work/events" || fail "the stream's first event did not come"
}
start_web web1.out

# A log-on, a pattern and (past the quiet time) a log-off of a caller with a plain name,
# and a hostile name on node 2.
hostile=$'@everyone <@&123> **bold** [x](https://e.vil)\n<!channel>'
# (The activity first, so that the log-on already shows it.)
"$TAV_BIN/tavset" --node 1 --system-dir "$board" Reading mail
set_online "Anna" "" ""
for path in discord slack ntfy json; do
  wait_until arrived "/ok/TOKEN-$path" "Anna" || fail "no log-on at $path"
done
"$TAV_BIN/tavset" --node 1 --system-dir "$board" Paging the sysop now
set_online "Anna" "$hostile" ""
wait_until arrived /ok/TOKEN-discord 'Paging the sysop now' || fail "no pattern at discord"
for path in discord slack ntfy json; do
  wait_until arrived "/ok/TOKEN-$path" "everyone" || fail "no hostile log-on at $path"
done
page_answers
# A call shorter than the quiet time ends without a message; Anna's is longer.
set_online "Anna" "$hostile" "Quick"
wait_until arrived /ok/TOKEN-json '"name":"Quick"' || fail "no log-on of Quick"
set_online "Anna" "$hostile" ""
sleep 5
set_online "" "$hostile" ""
for path in discord slack ntfy; do
  wait_until arrived "/ok/TOKEN-$path" "Anna logged off after" || fail "no log-off at $path"
done
wait_until arrived /ok/TOKEN-json '"event":"off","node":1,"name":"Anna"' || fail "no json log-off"
[ "$(count /ok/TOKEN-json '"event":"off","node":3')" -eq 0 ] || fail "a short call's end was told"

# Once each, in each service's form.
[ "$(count /ok/TOKEN-discord 'Anna logged on \\(Reading mail\\)')" -eq 1 ] || fail "discord log-on"
[ "$(count /ok/TOKEN-discord 'Anna\\: Paging the sysop now')" -eq 1 ] || fail "discord pattern"
[ "$(count /ok/TOKEN-discord 'Anna logged off after')" -eq 1 ] || fail "discord log-off"
grep -lF 'Anna logged on' "$work/requests"/*.req | xargs grep -l 'path: /ok/TOKEN-discord' |
  xargs grep -qF '"allowed_mentions":{"parse":[]}' || fail "discord mentions not off"
[ "$(count /ok/TOKEN-slack 'Node 1: Anna logged on (Reading mail)')" -eq 1 ] || fail "slack log-on"
[ "$(count /ok/TOKEN-slack 'Node 1: Anna: Paging the sysop now')" -eq 1 ] || fail "slack pattern"
[ "$(count /ok/TOKEN-slack '"unfurl_links":false')" -ge 3 ] || fail "slack unfurls"
[ "$(count /ok/TOKEN-ntfy 'Node 1: Anna logged off after')" -eq 1 ] || fail "ntfy log-off"
grep -l 'path: /ok/TOKEN-ntfy' "$work/requests"/*.req | xargs grep -q 'content-type: text/plain' ||
  fail "ntfy is plain text"
[ "$(count /ok/TOKEN-json '"event":"on","node":1,"name":"Anna"')" -eq 1 ] || fail "json log-on"
[ "$(count /ok/TOKEN-json '"event":"activity","node":1,"name":"Anna","activity":"Paging')" -eq 1 ] ||
  fail "json pattern"
[ "$(count /ok/TOKEN-json '"event":"off","node":1,"name":"Anna"')" -eq 1 ] || fail "json log-off"
# The hostile name: the line break is its glyph, every mention and markup plain text.
[ "$(count /ok/TOKEN-discord '\\@everyone \\<\\@&123\\> \\*\\*bold\\*\\*')" -eq 1 ] ||
  fail "discord hostile: $(last_body /ok/TOKEN-discord)"
[ "$(count /ok/TOKEN-discord '◙\\<\\!channel\\>')" -eq 1 ] || fail "discord line break"
[ "$(count /ok/TOKEN-slack '@everyone &lt;@&amp;123&gt; **bold**')" -eq 1 ] || fail "slack hostile"
[ "$(count /ok/TOKEN-slack '◙&lt;!channel&gt;')" -eq 1 ] || fail "slack channel"
[ "$(count /ok/TOKEN-slack '<!channel>')" -eq 0 ] || fail "a channel mention reached slack"
[ "$(count /ok/TOKEN-ntfy "https:"$'\u200b'"//e."$'\u200b'"vil")" -eq 1 ] || fail "ntfy link"

# 429: taken after its Retry-After; 500: after two tries; each once.
anna_on='"event":"on","node":1,"name":"Anna"'
tried() { [ "$(count "$1" "$anna_on")" -ge "$2" ]; }
wait_until tried /limit/TOKEN-limit 2 || fail "429 not tried again"
wait_until tried /fail/TOKEN-fail 3 || fail "500 not tried again"
[ "$(count /limit/TOKEN-limit "$anna_on")" -eq 2 ] || fail "429 tried too often"
[ "$(count /fail/TOKEN-fail "$anna_on")" -eq 3 ] || fail "500 tried too often"
[ "$(awk '$2 == "/limit/TOKEN-limit" {print $3; exit}' "$work/requests/requests")" = 429 ] ||
  fail "no 429 first"
# The receiver that never answers is given up, once, with a log line.
wait_until grep -q "notify json $base/… (line 8): gave up after .* no answer: .*not sent" \
  "$work/web1.out" || fail "the silent receiver was never given up"
page_answers

# The commands: the fields in the environment and on standard input, only what the
# command was given of tavweb's environment, nothing run that a name holds.
wait_until grep -q 'env: off|1|Anna|' "$work/command.out" || fail "no command for the log-off"
grep -qx 'env: on|1|Anna||none' "$work/command.out" || fail "$(cat "$work/command.out")"
grep -q '^stdin: {"event":"on","node":1,"name":"Anna","activity":"Reading mail",' \
  "$work/command.out" || fail "$(cat "$work/command.out")"
grep -q "notify exec $work/command.sh (node 1 on): ran for node 1" "$work/web1.out" ||
  fail "the command's output is not in the log"
grep -q "notify exec $work/command.sh (node 1 on): exit status 0" "$work/web1.out" ||
  fail "the command's status is not in the log"
wait_until grep -q "hang.sh (node 1 off): still running after its time bound: ended" \
  "$work/web1.out" || fail "the hanging command was not ended"
wait_until grep -q "hang.sh (node 1 off): ended by signal" "$work/web1.out" || fail "not reaped"

# A restart with a caller on line: nobody announced again, the call's end told once.

"$TAV_BIN/tavset" --node 1 --system-dir "$board" Reading news
set_online "Carl" "$hostile" ""
wait_until arrived /ok/TOKEN-json '"name":"Carl"' || fail "no log-on of Carl"
kill -TERM "$web_pid"
wait "$web_pid" || true
web_pid=""
grep -q "notify json $base/… (line 8): .* not sent: tavweb stopped" "$work/web1.out" ||
  fail "what the silent receiver holds is lost without a word"
start_web web2.out
page_answers
sleep 1
set_online "" "$hostile" ""
wait_until arrived /ok/TOKEN-json '"event":"off","node":1,"name":"Carl"' || fail "no log-off of Carl"
sleep 1.5  # a second message would have come by now
for path in /ok/TOKEN-discord /ok/TOKEN-slack /ok/TOKEN-ntfy; do
  wait_until arrived "$path" 'Carl logged off' || fail "no log-off of Carl at $path"
  [ "$(count "$path" 'Carl logged on')" -eq 1 ] || fail "Carl announced twice at $path"
  [ "$(count "$path" 'Carl logged off')" -eq 1 ] || fail "Carl's end told twice at $path"
  [ "$(count "$path" 'everyone')" -eq 1 ] || fail "the hostile caller told again at $path"
done
[ "$(count /ok/TOKEN-json '"event":"on","node":1,"name":"Carl"')" -eq 1 ] || fail "Carl twice"
[ "$(count /ok/TOKEN-json '"event":"on","node":2')" -eq 1 ] || fail "node 2 announced again"
[ "$(count /ok/TOKEN-json '"event":"off","node":1,"name":"Carl"')" -eq 1 ] || fail "Carl's end"

# No token in any output, the page or the stream.
if grep -l TOKEN "$work"/*.out "$work/nodes.json" "$work/events"; then
  fail "a webhook's token was shown"
fi
# The help taken whole: a grep -q that stops early would end tavweb by SIGPIPE.
help=$("$TAV_BIN/tavweb" --help)
grep -q -- '--notify FILE' <<<"$help" || fail "no --notify in the help"
echo "web notification test passed"
