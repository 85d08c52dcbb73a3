#!/usr/bin/env bash
# Board files that never end, are huge or are no files at all: under each name the
# monitor reads (an activity file, ONLINE.PRO, tavlix.ini, a log) a link to /dev/zero,
# a FIFO nobody writes, a directory, or a sparse file of gigabytes. tavlix shows its
# screen with the fallback texts at once (or the log's tail), keeps refreshing, and
# Enter still ends it within a second.
set -euo pipefail
export LC_ALL=C.UTF-8
bin=${TAV_BIN:?TAV_BIN names the directory of the built programs}
source "${TAV_SOURCE:?TAV_SOURCE names the source tree}/tests/e2e_lib/tmux.sh"
source "$TAV_SOURCE/tests/e2e_lib/board.sh"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

source "$TAV_SOURCE/tests/e2e_lib/fail.sh"
fail_details() { tmux_capture; }

now_ms() {
  date +%s%3N
}

# A board in $board: node 1 free, node 2 with a caller, both with activity files, the
# clock on row 25; then the case's hostile file. LOGNAME makes node 1 read its log.
make_board() {
  board=$root/$1
  mkdir "$board"
  online_list "" "Anna" >"$board/ONLINE.PRO"
  printf 'Wartet\r\nFake Max\r\n' >"$board/USERDOES.1"
  printf 'Liest Mails\r\n' >"$board/USERDOES.2"
  printf '12:00 up\r\n12:01 CONNECT 2400\r\n' >"$board/NODE1.LOG"
  printf 'DELAY=100\r\nTIMEY=25\r\nLINES=2\r\nVISIBLE=2\r\n' >"$board/tavlix.ini"
}

with_log() {
  printf 'LOGNAME=Fake Max\r\nLOGFILE1=%s\r\nLOGKEY1=CONNECT\r\nLOGMSG1=Online: %%l\r\n' "$1" \
    >>"$board/tavlix.ini"
}

# Runs tavlix on $board, waits for line 1 to match $1 and line 2 to match $2, then
# sends Enter and checks that it ended, with status 0: a read that hangs on the file
# never lets it end. The bounds of the waits only end a hung run; a loaded machine
# stays well within them. The start's warnings go to a file; with $4, the file names
# "$4" as a file that cannot be read, not being a regular file.
check_case() {
  local what=$1 line1=$2 line2=$3 unreadable=${4:-}
  tmux_start "'$bin/tavlix' --system-dir '$board/' --charset utf8 2>'$board.warnings'"
  tmux_wait_line 1 "$line1" 30 || fail "$what: line 1"
  tmux_wait_line 2 "$line2" 30 || fail "$what: line 2"
  # A refresh or two later it still runs and answers keys.
  sleep 0.3
  local before
  before=$(now_ms)
  tmux_send Enter
  local status
  status=$(tmux_wait_exit 30) || fail "$what: Enter did not end tavlix"
  local took=$(($(now_ms) - before))
  [ "$status" = 0 ] || fail "$what: tavlix ended with status $status"
  tmux_stop
  if [ -n "$unreadable" ]; then
    grep -F "$board/$unreadable: " "$board.warnings" | grep -qF "cannot be read: not a regular file" ||
      fail "$what: no warning: $(cat "$board.warnings")"
  fi
  echo "ok: $what (ended $took ms after Enter)"
}

caller=' 2  Anna +Liest Mails *$'

make_board activity_file_endless
ln -sf /dev/zero "$board/USERDOES.1"
check_case "an activity file that is /dev/zero" ' 1  No User OnLine +zur Zeit keine Info *$' \
  "$caller"

make_board activity_file_fifo
rm "$board/USERDOES.1"
mkfifo "$board/USERDOES.1"
check_case "an activity file that is a FIFO" ' 1  No User OnLine +zur Zeit keine Info *$' \
  "$caller"

make_board activity_file_directory
rm "$board/USERDOES.1"
mkdir "$board/USERDOES.1"
check_case "an activity file that is a directory" ' 1  No User OnLine +zur Zeit keine Info *$' \
  "$caller"

# Zero bytes all through: an empty activity, and no fake name within the first bytes.
make_board activity_file_sparse
rm "$board/USERDOES.1"
truncate -s 8G "$board/USERDOES.1"
check_case "a sparse activity file of 8 GB" ' 1  No User OnLine *$' "$caller"

make_board online_list_endless
rm "$board/ONLINE.PRO"
ln -s /dev/zero "$board/ONLINE.PRO"
check_case "an on-line list that is /dev/zero" ' 1  No User OnLine +Wartet *$' \
  ' 2  No User OnLine +Liest Mails *$' ONLINE.PRO

# Without settings the clock sits at the start of line 1.
make_board settings_endless
rm "$board/tavlix.ini"
ln -s /dev/zero "$board/tavlix.ini"
check_case "a tavlix.ini that is /dev/zero" '^[0-9:]{8} Max +Wartet *$' "$caller" tavlix.ini

make_board settings_fifo
rm "$board/tavlix.ini"
mkfifo "$board/tavlix.ini"
check_case "a tavlix.ini that is a FIFO" '^[0-9:]{8} Max +Wartet *$' "$caller" tavlix.ini

make_board log_endless
with_log /dev/zero
check_case "a log that is /dev/zero" ' 1  Fake Max +cannot open "/dev/zero"\.\.\. *$' "$caller"

make_board log_fifo
mkfifo "$board/FIFO.LOG"
with_log "$board/FIFO.LOG"
check_case "a log that is a FIFO" ' 1  Fake Max +cannot open "/' "$caller"

# Positions beyond 32 bits: only the tail is read.
make_board log_sparse
truncate -s 3G "$board/NODE1.LOG"
printf '12:00 up\r\n12:07 CONNECT 9600\r\n' >>"$board/NODE1.LOG"
with_log "$board/NODE1.LOG"
check_case "a sparse log of 3 GiB" ' 1  Fake Max +Online: CONNECT 9600 *$' "$caller"
