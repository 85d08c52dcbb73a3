#!/usr/bin/env bash
# tavsim as a process: its command line, a clean end on SIGTERM, SIGINT and SIGHUP
# with no half-made file left, and its end when the process that started it dies.
set -euo pipefail
source "$TAV_SOURCE/tests/e2e_lib/fail.sh"
source "$TAV_SOURCE/tests/e2e_lib/wait.sh"
work=$(mktemp -d)
pid=""
parent=""
child=""
# A simulator that a failed check leaves running would play on forever.
cleanup() {
  local running
  for running in $pid $parent $child; do
    kill -KILL "$running" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
tavsim=$TAV_BIN/tavsim

# Read whole first: a grep -q that stops early would end tavsim by SIGPIPE.
help=$("$tavsim" --help)
grep -q -- "--rate" <<<"$help" || fail "--help does not describe --rate"
while read -r expected arguments; do
  status=0
  # shellcheck disable=SC2086
  "$tavsim" $arguments 2>/dev/null || status=$?
  [ "$status" = "$expected" ] || fail "tavsim $arguments: status $status, not $expected"
done <<CASES
2
2 --board
2 --board $work/a --rate 0
2 --board $work/a --seed x
2 --board $work/a --frobnicate 1
0 --board $work/b --events 3 --rate 1000
1 --board /proc
CASES

# Whether a node of the board in directory $1 has logged a caller on.
logged_on() { grep -q 'logged on' "$1"/NODE*.LOG 2>/dev/null; }
# Whether process $1 runs.
running() { kill -0 "$1" 2>/dev/null; }
# Whether process $1 is gone, or a zombie where nobody reaps orphans.
gone_or_zombie() { [ ! -e "/proc/$1" ] || grep -q '^[0-9]* (.*) Z' "/proc/$1/stat"; }

for signal in TERM INT HUP; do
  board=$work/$signal
  "$tavsim" --board "$board" --rate 200 &
  pid=$!
  wait_until logged_on "$board" || fail "tavsim logged nobody on"
  kill -s "$signal" "$pid"
  status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" = 0 ] || fail "SIG$signal ended tavsim with status $status"
  leftovers=$(find "$board" -name '.*' -type f)
  [ -z "$leftovers" ] || fail "left behind after SIG$signal: $leftovers"
done

# The parent is killed without a chance to stop its child.
bash -c "\"$tavsim\" --board \"$work/orphan\" & echo \$! >\"$work/pid\"; wait" &
parent=$!
wait_until test -s "$work/pid" || fail "the parent did not start tavsim"
child=$(cat "$work/pid")
wait_until running "$child" || fail "tavsim did not start under the parent"
kill -KILL "$parent"
wait "$parent" 2>/dev/null || true
parent=""
wait_until gone_or_zombie "$child" || fail "tavsim outlived the process that started it"
child=""
