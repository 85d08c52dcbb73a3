#!/usr/bin/env bash
# Hard links the user nobody made to root's 0600 file in a shared board, with the
# kernel's fs.protected_hardlinks off as it is by default (and in many containers):
# one as node 3's activity file, one as node 2's log. tavlix --once (text and JSON),
# tavweb's /nodes.json and every message show no byte of it; the start warnings name
# the activity file and its owner, --check both. The setting is restored at the end;
# skipped where it cannot be set.
set -uo pipefail
export LC_ALL=C.UTF-8
export PATH="$TAV_BIN:$PATH"
source "$TAV_SOURCE/tests/e2e_lib/as_nobody.sh" "to make hard links as nobody and read them as root"
source "$TAV_SOURCE/tests/e2e_lib/board.sh"

setting=/proc/sys/fs/protected_hardlinks
protected=$(cat "$setting" 2>/dev/null) || protected=""
if [ -z "$protected" ] || ! { echo 0 >"$setting"; } 2>/dev/null; then
  echo "SKIP: cannot set fs.protected_hardlinks to 0 here, so nobody cannot link root's file"
  exit 77
fi
source "$TAV_SOURCE/tests/e2e_lib/planted_board.sh"
trap 'echo "$protected" >"$setting"; cleanup' EXIT

new_board 1777
linked=yes
"${as_nobody[@]}" ln "$secret" "$board/USERDOES.3" || linked=""
"${as_nobody[@]}" ln "$secret" "$board/NODE2.LOG" || linked=""
echo "$protected" >"$setting"
[ -n "$linked" ] || fail "nobody could not make the links with fs.protected_hardlinks at 0"
printf 'LINES=3\r\nLOGNAME=No User OnLine\r\nLOGFILE2=%s\r\nLOGKEY1=SHADOW\r\nLOGMSG1=%%l\r\n' \
  "$board/NODE2.LOG" >"$board/TAVLIX.INI"
read_board "$board"
expect_clean "hard links"
expect_warned "$board/USERDOES.3: 1 activity file cannot be read, the first this one: a file of user root with 3 hard links"
expect_checked "$board/USERDOES.3: 1 activity file cannot be read, the first this one: a file of user root with 3 hard links" \
  "LOGFILE2: the log \"$board/NODE2.LOG\" cannot be read: a file of user root with 3 hard links"
expect_shown $'3\tNo User OnLine\tzur Zeit keine Info'

finish_checks "planted hard link"
