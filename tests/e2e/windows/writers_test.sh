#!/usr/bin/env bash
# tavset.exe and tavfake.exe under wine write the board's files byte for byte as the
# POSIX writers do, and the POSIX tavlix shows what they wrote: the node from /N:,
# the long option or PROBOARD's board, UTF-8 arguments made code page 437, a file in
# lower case replaced under its own name, the calls they refuse with their exit
# statuses. A file another program holds open is met by the seven attempts: one held
# without any sharing for two seconds is written once it is let go, one held by a C
# run time's fopen (no delete sharing) is written in place at once, and one held for
# longer than the attempts last is left alone with exit status 2 and the give-up
# message, shown with its glyphs on the console of a tmux pane. A dead writer's
# temporary goes with the next write; a live writer's stays.
set -euo pipefail
export LC_ALL=C.UTF-8
source "$TAV_SOURCE/tests/e2e_lib/wine.sh"
source "$TAV_SOURCE/tests/e2e_lib/board.sh"
source "$TAV_SOURCE/tests/e2e_lib/tmux.sh"
source "$TAV_SOURCE/tests/e2e_lib/go_on_checks.sh"

board=$(mktemp -d)
posix_board=$(mktemp -d)
trap 'rm -rf "$board" "$posix_board" "$board.reason"' EXIT
online_list "" "" "" "" "" "" "" "" >"$board/ONLINE.PRO"
cp "$board/ONLINE.PRO" "$posix_board/ONLINE.PRO"
printf 'Old\r\nOld Name\r\n' >"$board/userdoes.5"
printf 'Old\r\nOld Name\r\n' >"$posix_board/userdoes.5"
export PROBOARD
PROBOARD=$(windows_path "$board")

expect_status() {
  local want=$1 name=$2
  shift 2
  local got=0
  wine_run "$@" >/dev/null 2>&1 </dev/null || got=$?
  [ "$got" = "$want" ] || fail "$name: exit status $got, not $want"
}

# Each case: the Windows call (after the program) | the POSIX call | the file.
cases=(
  'tavset.exe /N:3 Reading the news|tavset --node 3 Reading the news|USERDOES.3'
  'tavset.exe --node 4 Chätting   now|tavset --node 4 Chätting now|USERDOES.4'
  'tavset.exe /n=5 Replaced|tavset --node 5 Replaced|userdoes.5'
  'tavfake.exe 7 Fäke Name Reading mail|tavfake 7 Fäke Name Reading mail|USERDOES.7'
)
for entry in "${cases[@]}"; do
  IFS='|' read -r windows posix file <<<"$entry"
  read -r -a windows_words <<<"$windows"
  read -r -a posix_words <<<"$posix"
  # The fake name is one argument: "Fäke Name".
  if [ "${windows_words[0]}" = tavfake.exe ]; then
    windows_words=(tavfake.exe 7 "Fäke Name" Reading mail)
    posix_words=(tavfake 7 "Fäke Name" Reading mail)
  fi
  status=0
  wine_run "${windows_words[@]}" </dev/null || status=$?
  [ "$status" = 0 ] || fail "$windows: exit status $status"
  PROBOARD=$posix_board "$TAV_BIN/${posix_words[0]}" --system-dir "$posix_board" \
    "${posix_words[@]:1}" 2>/dev/null ||
    PROBOARD=$posix_board "$TAV_BIN/${posix_words[0]}" "${posix_words[@]:1}"
  cmp -s "$board/$file" "$posix_board/$file" ||
    fail "$windows wrote $(od -c "$board/$file" | head -2), the POSIX writer $(od -c "$posix_board/$file" | head -2)"
done
[ "$(cd "$board" && ls | sort | tr '\n' ' ')" = "ONLINE.PRO USERDOES.3 USERDOES.4 USERDOES.7 userdoes.5 " ] ||
  fail "the board holds $(cd "$board" && ls | tr '\n' ' ')"

# A command line as a BBS's menu passes it, raw through a batch file: the words are
# split by the command tail rule of TAVSET.COM and TAVFAKE.COM, not the C run time's
# (inside quotes "\\" is one backslash), so each writes the bytes its .COM form writes.
printf '@%s /S:%s /N:8 "p\\\\q" und "a  b"\r\n' "$(windows_path "$TAV_WINDOWS_BIN/tavset.exe")" \
  "$(windows_path "$board")" >"$board/TAIL.BAT"
"$TAV_SOURCE/scripts/wine.sh" cmd /c "$(windows_path "$board/TAIL.BAT")" </dev/null >/dev/null 2>&1 ||
  fail "tavset.exe from a batch file failed"
rm "$board/TAIL.BAT"
printf 'p\\q und a  b\r\n' | cmp -s - "$board/USERDOES.8" ||
  fail "tavset.exe split its command tail into $(od -c "$board/USERDOES.8" | head -2)"
rm "$board/USERDOES.8"

shown=$("$TAV_BIN/tavlix" --system-dir "$board" --once --charset utf8)
for line in $'3\tNo User OnLine\tReading the news' $'4\tNo User OnLine\tChätting now' \
  $'7\tFäke Name\tReading mail'; do
  grep -qxF "$line" <<<"$shown" || fail "the POSIX tavlix does not show '$line': $shown"
done

expect_status 1 "tavset without a node" tavset.exe Reading
expect_status 1 "tavset with node 0" tavset.exe /N:0 Reading
expect_status 1 "tavset without words" tavset.exe /N:1
expect_status 0 "tavset help" tavset.exe /?
expect_status 0 "tavfake usage line" tavfake.exe 1
expect_status 1 "tavfake with node 0" tavfake.exe 0 Name Chat
PROBOARD='' expect_status 1 "tavfake without PROBOARD" tavfake.exe 1 Name Chat
# A system directory that is not there is a wrong call at once.
expect_status 1 "tavset with a missing directory" tavset.exe "/S:$PROBOARD\\nope" /N:1 Reading
PROBOARD="$PROBOARD\\nope" expect_status 1 "tavfake with a missing directory" \
  tavfake.exe 1 Name Chat

# A read-only file is given up with the system's true reason.
printf 'Kept\r\n' >"$board/USERDOES.9"
chmod a-w "$board/USERDOES.9"
status=0
wine_run tavset.exe /N:9 Lost </dev/null >/dev/null 2>"$board.reason" || status=$?
[ "$status" = 2 ] || fail "tavset on a read-only file: exit status $status"
grep -q 'cannot write ".*USERDOES.9": Access denied' "$board.reason" ||
  fail "the reason for a read-only file is not true: $(cat "$board.reason")"
chmod u+w "$board/USERDOES.9"

# Held without any sharing for 2 s: the attempts, 500 ms apart, get through after.
hold() { hold_file "$board/$1" "$2" "$3" || fail "hold_file did not open $1"; }
printf 'Old\r\n' >"$board/USERDOES.6"
hold USERDOES.6 none 2000
status=0
wine_run tavset.exe /N:6 After the hold </dev/null >/dev/null || status=$?
[ "$status" = 0 ] || fail "tavset on a held file: exit status $status"
[ "$(cat "$board/USERDOES.6")" = $'After the hold\r' ] ||
  fail "a file held for 2 s holds $(od -c "$board/USERDOES.6" | head -2)"
wait

printf 'Old\r\n' >"$board/USERDOES.8"
hold USERDOES.8 rw 3000
status=0
wine_run tavfake.exe 8 Name In place </dev/null >/dev/null || status=$?
[ "$status" = 0 ] || fail "tavfake on a file held by fopen: exit status $status"
[ "$(cat "$board/USERDOES.8")" = $'In place\r\nName\r' ] ||
  fail "a file held by fopen holds $(od -c "$board/USERDOES.8" | head -2)"
wait

# Held for longer than the seven attempts: nothing written, status 2, and the
# give-up message with its glyphs on the console.
printf 'Kept\r\n' >"$board/USERDOES.2"
hold USERDOES.2 none 8000
tmux_start "PROBOARD=$(printf %q "$PROBOARD") $(wine_command) $(printf %q "$TAV_WINDOWS_BIN/tavset.exe") /N:2 Lost </dev/null; echo \"status \$?\"; sleep 600"
tmux_wait_for '^status ' 60 || fail "tavset does not end"
tmux_wait_for '^status 2$' 1 || fail "tavset does not give up with 2"
grep -qF '■' <<<"$(tmux_capture)" || fail "the give-up message lacks its glyph: $(tmux_capture)"
[ "$(cat "$board/USERDOES.2")" = $'Kept\r' ] || fail "the held file was changed"
wait

# Temporaries other writers left in the file's slots: tavset.exe and tavfake.exe take a
# free slot, and remove a dead writer's (two minutes old by the board's own clock) but
# not a live one's (just made: a writer here or on another machine of a share, still at
# work), nor one of another file; none of their own is left behind.
for writer in "tavset.exe /N:3 Left over" "tavfake.exe 3 Some One Left over"; do
  read -r -a words <<<"$writer"
  [ "${words[0]}" = tavfake.exe ] && words=(tavfake.exe 3 "Some One" Left over)
  printf 'half' >"$board/.USERDOES.3.tav-2"
  printf 'half' >"$board/.USERDOES.4.tav-1"
  touch -d '2 minutes ago' "$board/.USERDOES.3.tav-2" "$board/.USERDOES.4.tav-1"
  printf 'at work' >"$board/.USERDOES.3.tav-0"
  status=0
  wine_run "${words[@]}" </dev/null >/dev/null || status=$?
  [ "$status" = 0 ] || fail "${words[0]} beside others' temporaries: exit status $status"
  [ "$(head -c 9 "$board/USERDOES.3")" = "Left over" ] || fail "${words[0]} did not write USERDOES.3"
  left=$(cd "$board" && ls -a | grep '\.tav-' | tr '\n' ' ')
  [ "$left" = ".USERDOES.3.tav-0 .USERDOES.4.tav-1 " ] ||
    fail "${words[0]} left the temporaries [$left]"
  rm -f "$board"/.USERDOES.*
done

finish_checks "the Windows writers"
