#!/usr/bin/env bash
# The writers and the monitor together: tavlix runs in an 80x25 tmux pane on a board
# with one caller on line (node 1) and a free node (node 2); tavset and tavfake write
# from outside, and the next refresh shows what they wrote. A fake name shows only
# while its node is free, and tavset removes it.
set -euo pipefail
export LC_ALL=C.UTF-8
source "$TAV_SOURCE/tests/e2e_lib/board.sh"
source "$TAV_SOURCE/tests/e2e_lib/tmux.sh"

board=$(mktemp -d)
trap 'rm -rf "$board"' EXIT

# Node 1 "Anna Berger", node 2 free.
online_list "Anna Berger" "" >"$board/ONLINE.PRO"
printf 'Im Forum\r\n' >"$board/USERDOES.1"

# Display line n at row n + 1: number at column 3, name at 8, activity at 30.
{
  printf 'LINES=2\r\nVISIBLE=2\r\nDELAY=100\r\n'
  for n in 1 2; do
    printf 'NODEX%d=3\r\nNODEY%d=%d\r\nNAMEX%d=8\r\nNAMEY%d=%d\r\nNAMELENGTH%d=20\r\n' \
      "$n" "$n" $((n + 1)) "$n" "$n" $((n + 1)) "$n"
    printf 'ACTIX%d=30\r\nACTIY%d=%d\r\nACTILENGTH%d=40\r\n' "$n" "$n" $((n + 1)) "$n"
  done
} >"$board/tavlix.ini"

source "$TAV_SOURCE/tests/e2e_lib/fail.sh"
fail_details() { tmux_capture; }

# Waits until display line NODE shows NAME and ACTIVITY.
wait_node() {
  local node=$1 name=$2 activity=$3
  tmux_wait_line $((node + 1)) "^ +$node +$name +$activity *$" 5 ||
    fail "node $node does not show '$name' '$activity'"
}

tmux_start "exec '$TAV_BIN/tavlix' --system-dir '$board' --charset utf8"
wait_node 1 "Anna Berger" "Im Forum"
wait_node 2 "No User OnLine" "zur Zeit keine Info"

"$TAV_BIN/tavset" --system-dir "$board" --node 1 Liest   die Nachrichten
PROBOARD=$board "$TAV_BIN/tavfake" 2 "Fake Gast" Spielt "Legend of the Red Dragon"
wait_node 1 "Anna Berger" "Liest die Nachrichten"
wait_node 2 "Fake Gast" "Spielt Legend of the Red Dragon"

# A fake name for a node with a caller on line: the activity shows, the name does not.
PROBOARD=$board/ "$TAV_BIN/tavfake" 1 "Nicht Sichtbar" Chattet
wait_node 1 "Anna Berger" "Chattet"

# tavset on the free node leaves one line: the fake name is gone.
"$TAV_BIN/tavset" --system-dir "$board" --node 2 Wartet
wait_node 2 "No User OnLine" "Wartet"

tmux_send Escape
[ "$(tmux_wait_exit 5)" = 0 ] || fail "the monitor did not end with status 0"
echo "writers with the monitor: passed"
