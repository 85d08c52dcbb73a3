#!/usr/bin/env bash
# Files the POSIX writers make are DOS files: DOS's TYPE, in DOSBox, gives back the
# bytes tavset and tavfake wrote (CR LF line ends, code page 437 letters), and a file
# replaced while DOSBox runs is read with its new content.
set -euo pipefail
source "$TAV_SOURCE/tests/e2e_lib/dosbox.sh"
source "$TAV_SOURCE/tests/e2e_lib/fail.sh"
source "$TAV_SOURCE/tests/e2e_lib/wait.sh"
dir=$(mktemp -d)
dosbox=""
# When a check fails while DOSBox runs in the background, its batch is let go on and
# DOSBox waited for (its own time bound ends it at the latest), so that no emulator
# outlives the test.
cleanup() {
  if [ -n "$dosbox" ]; then
    printf 'SET GO=1\r\n' >"$dir/FLAG.BAT"
    wait "$dosbox" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT

"$TAV_BIN/tavset" --system-dir "$dir" --node 3 Reading the news
PROBOARD=$dir "$TAV_BIN/tavfake" 5 $'J\x81rgen M\x81ller' $'L\x84dt' DOOM2.ZIP herunter
PROBOARD=$dir "$TAV_BIN/tavfake" 7 "Old Name" Old activity
# DOSBox sees only files that exist when it starts: FLAG.BAT is there now and gets
# its new content once node 7's file is replaced.
printf 'SET GO=0\r\n' >"$dir/FLAG.BAT"
cat >"$dir/TEST.BAT" <<'BAT'
@ECHO OFF
TYPE USERDOES.3 > OUT3.TXT
TYPE USERDOES.5 > OUT5.TXT
TYPE USERDOES.7 > BEFORE.TXT
:wait
CALL FLAG.BAT
IF NOT "%GO%"=="1" GOTO wait
TYPE USERDOES.7 > AFTER.TXT
BAT
sed -i 's/$/\r/' "$dir/TEST.BAT"

dosbox_run "$dir" TEST.BAT 60 &
dosbox=$!
wait_until test -s "$dir/BEFORE.TXT" || fail "DOSBox read no file"
cp "$dir/USERDOES.7" "$dir/old7"
PROBOARD=$dir "$TAV_BIN/tavfake" 7 "New Name" A newer and longer activity
printf 'SET GO=1\r\n' >"$dir/flag.new"
mv "$dir/flag.new" "$dir/FLAG.BAT"
wait "$dosbox"
dosbox=""

same() {
  cmp "$1" "$2" || fail "DOS read $(basename "$1") as:
$(od -c "$1")"
}
same "$dir/OUT3.TXT" "$dir/USERDOES.3"
same "$dir/OUT5.TXT" "$dir/USERDOES.5"
same "$dir/BEFORE.TXT" "$dir/old7"
same "$dir/AFTER.TXT" "$dir/USERDOES.7"
[ "$(cat "$dir/AFTER.TXT")" = $'A newer and longer activity\r\nNew Name\r' ]
