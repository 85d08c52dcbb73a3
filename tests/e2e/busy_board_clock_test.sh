#!/usr/bin/env bash
# The clock on a busy board: tavsim plays the demo board at a high rate, so that most
# refreshes flash some field. The flashes of one refresh run together and the passes
# count their time, so the clock, captured every quarter second, goes on by one second
# at a time and never jumps; several captures catch a flash, so the board was busy.
set -euo pipefail
source "$TAV_SOURCE/tests/e2e/lib/tmux.sh"

board=$(mktemp -d)/board
simulator=""
cleanup() {
  [ -n "$simulator" ] && kill "$simulator" 2>/dev/null || true
  rm -rf "$(dirname "$board")"
}
trap cleanup EXIT

"$TAV_BIN/tavsim" --board "$board" --events 0 --seed 7
"$TAV_BIN/tavsim" --board "$board" --seed 7 --rate 40 &
simulator=$!

tmux_start "exec '$TAV_BIN/tavlix' --system-dir '$board' --charset utf8"
clock='[0-2][0-9]:[0-5][0-9]:[0-5][0-9]'
tmux_wait_for "$clock" 5

seconds_of() { IFS=: read -r h m s <<<"$1"; echo $((10#$h * 3600 + 10#$m * 60 + 10#$s)); }
previous=""
changes=0
flashing=0
for _ in $(seq 60); do  # 15 seconds
  screen=$(tmux_capture -e)
  # The flash's first two colours, blue and light blue, are no field's own here.
  grep -qE $'\e\\[(34|94)m' <<<"$screen" && flashing=$((flashing + 1))
  shown=$(grep -oE "$clock" <<<"$screen" | head -1) || true
  if [ -z "$shown" ]; then
    echo "FAIL: no clock on the screen" >&2
    tmux_capture >&2
    exit 1
  fi
  now=$(seconds_of "$shown")
  if [ -n "$previous" ] && [ "$now" != "$previous" ]; then
    # A day boundary may pass between two captures.
    step=$(((now - previous + 86400) % 86400))
    if [ "$step" -gt 1 ]; then
      echo "FAIL: the clock jumped by $step seconds to $shown" >&2
      tmux_capture >&2
      exit 1
    fi
    changes=$((changes + 1))
  fi
  previous=$now
  sleep 0.25
done
[ "$changes" -ge 10 ] || { echo "FAIL: the clock moved only $changes times"; exit 1; }
# The board was busy: a flash was on the screen in several of the captures.
[ "$flashing" -ge 5 ] || { echo "FAIL: only $flashing captures caught a flash"; exit 1; }
tmux_send Enter
[ "$(tmux_wait_exit 5)" = 0 ]
echo "busy board clock: passed ($changes steps of one second, a flash in $flashing of 60 captures)"
