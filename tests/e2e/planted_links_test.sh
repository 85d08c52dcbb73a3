#!/usr/bin/env bash
# A board directory every user may write, where the user nobody has linked
# USERDOES.3 and ONLINE.PRO to root's 0600 files: tavlix --once (text and JSON) and
# tavweb (the page, /nodes.json and the first event), run as root, give no byte of
# either file, and the start warnings of both name both links.
set -uo pipefail
export LC_ALL=C.UTF-8
export PATH="$TAV_BIN:$PATH"
source "$TAV_SOURCE/tests/e2e/lib/as_nobody.sh" "to read another user's files and plant links as nobody"

work=$(mktemp -d)
web_pid=""
cleanup() {
  if [ -n "$web_pid" ]; then kill "$web_pid" 2>/dev/null; wait "$web_pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
board=$work/board
mkdir -m 777 "$board"
printf 'SHADOWA root:$y$j9T$secret:19000:0:99999:7:::\nSHADOWB daemon:*:19000\n' >"$work/shadow"
head -c 200 /dev/zero | tr '\0' 'K' | sed 's/^/KEYMARK/' >"$work/key"
chmod 600 "$work/shadow" "$work/key"
printf 'Reading mail\r\n' >"$board/USERDOES.1"
"${as_nobody[@]}" ln -s "$work/shadow" "$board/USERDOES.3"
"${as_nobody[@]}" ln -s "$work/key" "$board/ONLINE.PRO"
printf 'LINES=4\r\n' >"$board/tavlix.ini"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# No marker of either file in $2 (what came out of $1).
check_clean() {
  if grep -qaE 'SHADOW|KEYMARK|KKKK|secret|daemon' <<<"$2"; then
    fail "$1 shows bytes of a 0600 file: $2"
  fi
}
# Warnings naming both links in $2.
check_warned() {
  local link
  for link in "$board/ONLINE.PRO" "$board/USERDOES.3"; do
    grep -qF "warning: cannot read $link (a link of user nobody" <<<"$2" ||
      fail "$1 does not name $link: $2"
  done
}

for form in "" --json; do
  out=$(tavlix --system-dir "$board" --once $form 2>"$work/err")
  err=$(cat "$work/err")
  check_clean "tavlix --once $form" "$out$err"
  check_warned "tavlix --once $form" "$err"
  grep -q 'Reading mail' <<<"$out" || fail "tavlix --once $form lost node 1: $out"
done

tavweb --system-dir "$board" --listen 127.0.0.1:0 >"$work/web.out" 2>&1 &
web_pid=$!
url=""
for tries in $(seq 100); do
  url=$(sed -n 's/^tavweb: serving the board at //p' "$work/web.out")
  [ -n "$url" ] && break
  sleep 0.05
done
if [ -z "$url" ]; then
  fail "tavweb did not start: $(cat "$work/web.out")"
else
  check_warned tavweb "$(cat "$work/web.out")"
  for path in "" nodes.json; do
    body=$(curl -sS --max-time 10 "${url}$path")
    check_clean "/$path" "$body"
    grep -q 'Reading mail' <<<"$body" || fail "/$path lost node 1: $body"
  done
  # The first event comes at once; the stream then stays open until curl gives up.
  event=$(curl -sS --max-time 2 "${url}events" 2>/dev/null)
  check_clean /events "$event"
  grep -q '^event: board' <<<"$event" || fail "/events sent no board: $event"
  check_clean "tavweb's output" "$(cat "$work/web.out")"
fi

[ "$failures" -eq 0 ] || exit 1
echo "planted links test passed"
