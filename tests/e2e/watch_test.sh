#!/usr/bin/env bash
# The monitor wakes on a change: in an 80x25 tmux pane with DELAY at 30 s, a real
# tavset's write shows long before the next refresh; with WATCH=0 it shows only at
# that refresh. A caller's two files, the on-line list and then the activity file
# written a few milliseconds later, never show the new name beside the old activity.
set -euo pipefail
export LC_ALL=C.UTF-8
source "$TAV_SOURCE/tests/e2e_lib/board.sh"
source "$TAV_SOURCE/tests/e2e_lib/tmux.sh"

board=$(mktemp -d)
trap 'rm -rf "$board"' EXIT

source "$TAV_SOURCE/tests/e2e_lib/fail.sh"
fail_details() { tmux_capture; }

# Line 1 at row 2: the name at column 5 (20 wide), the activity at column 30.
write_settings() {
  printf 'LINES=1\r\nVISIBLE=1\r\nDELAY=30000\r\nNODEY1=2\r\nNAMEY1=2\r\nNAMELENGTH1=20\r\n'
  printf 'ACTIX1=30\r\nACTIY1=2\r\nACTILENGTH1=30\r\n%s' "$1"
}

# Node 1's on-line record, written as a host does: a new file renamed over the old.
set_caller() {
  online_list "$1" >"$board/.online.new"
  mv "$board/.online.new" "$board/ONLINE.PRO"
}

start_monitor() {
  tmux_start "exec '$TAV_BIN/tavlix' --system-dir '$board' --charset utf8"
  tmux_wait_line 2 "^ 1  Anna Berger +Im Forum *$" 5 || fail "the board is not shown"
}

set_caller "Anna Berger"
"$TAV_BIN/tavset" --system-dir "$board" --node 1 Im Forum

# Watched: the write shows within half of DELAY, so not by the DELAY refresh.
write_settings "" >"$board/tavlix.ini"
start_monitor
"$TAV_BIN/tavset" --system-dir "$board" --node 1 Liest die Nachrichten
tmux_wait_line 2 "Liest die Nachrichten" 15 || fail "the change did not wake the monitor"

# A caller logs on: the on-line list, then tavset, which takes a few milliseconds
# from its start to its rename. Every
# screen read until the next change may show the old pair or the new, never the new
# name beside the old activity. A round whose writes lay further apart than an
# on-line list change's settle (a busy machine) proves nothing and is not counted;
# more rounds follow then, up to 20, until three have been counted.
checked=0
previous="Liest die Nachrichten"
for round in $(seq 20); do
  [ "$round" -le 6 ] || [ "$checked" -lt 3 ] || break
  caller="Anruferin $round"
  activity="Runde $round"
  # Timed from before the list's rename: a busy machine may hold this script back
  # between the rename and a clock read after it, and the writes would look closer
  # than they were.
  online_list "$caller" >"$board/.online.new"
  start=$EPOCHREALTIME
  mv "$board/.online.new" "$board/ONLINE.PRO"
  "$TAV_BIN/tavset" --system-dir "$board" --node 1 $activity
  end=$EPOCHREALTIME
  apart_ms=$(((${end/./} - ${start/./}) / 1000))
  deadline=$((SECONDS + 5))
  while :; do
    line=$(tmux_capture | sed -n 2p)
    if grep -q "$caller" <<<"$line" && grep -q "$previous" <<<"$line"; then
      [ "$apart_ms" -ge 45 ] || fail "round $round: the new name beside the old activity: $line"
      echo "round $round: writes $apart_ms ms apart, not counted" >&2
    fi
    grep -q "$caller *$activity" <<<"$line" && break
    [ "$SECONDS" -lt "$deadline" ] || fail "round $round: the new caller is not shown"
    sleep 0.02
  done
  [ "$apart_ms" -ge 45 ] || checked=$((checked + 1))
  previous=$activity
  sleep 1.2  # past the flash, so that the next round is timed by the settle
done
tmux_send Enter
[ "$(tmux_wait_exit 5)" = 0 ] || fail "the monitor did not end with status 0"
tmux_stop

# WATCH=0: the write shows only at the DELAY refresh.
set_caller "Anna Berger"
"$TAV_BIN/tavset" --system-dir "$board" --node 1 Im Forum
write_settings $'WATCH=0\r\n' >"$board/tavlix.ini"
start_monitor
"$TAV_BIN/tavset" --system-dir "$board" --node 1 Spielt Schach
sleep 3
tmux_capture | sed -n 2p | grep -q "Im Forum" || fail "WATCH=0 showed the change before the refresh"
tmux_wait_line 2 "Spielt Schach" 45 || fail "WATCH=0 did not show the change at the refresh"
tmux_send Enter
[ "$(tmux_wait_exit 5)" = 0 ] || fail "the monitor did not end with status 0"

if [ "$checked" -eq 0 ]; then
  echo "every burst round was too slow to check here" >&2
  exit 77
fi
echo "watch: passed ($checked burst rounds checked)"
