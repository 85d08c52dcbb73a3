#!/usr/bin/env bash
# The clock on a busy board: tavsim plays the demo board at a high rate, so that most
# refreshes flash some field. The flashes of one refresh run together and the passes
# count their time, so the clock, captured every quarter second, goes on by one second
# at a time and never jumps; several captures catch a flash, so the board was busy.
# On a loaded machine a jump is the machine's, not the monitor's, when the captures
# themselves came late or the monitor waited to be run (its run-queue time in
# /proc/PID/schedstat), or so did the tmux server that draws the pane: such a jump is
# counted and shown, not failed, and a run with too many of them reports a skip, since
# it could not check. The waits' bounds only end a run that hangs.
set -euo pipefail
source "$TAV_SOURCE/tests/e2e_lib/tmux.sh"
source "$TAV_SOURCE/tests/e2e_lib/fail.sh"
fail_details() { tmux_capture; }

board=$(mktemp -d)/board
simulator=""
# The simulator ends before its board goes: one still writing would leave a file in a
# directory being removed.
cleanup() {
  if [ -n "$simulator" ]; then
    kill "$simulator" 2>/dev/null || true
    wait "$simulator" 2>/dev/null || true
  fi
  rm -rf "$(dirname "$board")"
}
trap cleanup EXIT

"$TAV_BIN/tavsim" --board "$board" --events 0 --seed 7
"$TAV_BIN/tavsim" --board "$board" --seed 7 --rate 40 &
simulator=$!

tmux_start "exec '$TAV_BIN/tavlix' --system-dir '$board' --charset utf8"
clock='[0-2][0-9]:[0-5][0-9]:[0-5][0-9]'
tmux_wait_for "$clock" 30

monitor=$(pgrep -f -- "tavlix --system-dir $board" | head -1)
seconds_of() { IFS=: read -r h m s <<<"$1"; echo $((10#$h * 3600 + 10#$m * 60 + 10#$s)); }
microseconds() { echo "${EPOCHREALTIME/./}"; }
server=$(tmux_cmd display-message -p '#{pid}')
# The microseconds process $1 has waited to run, in all.
waited_to_run() { read -r _ waited _ <"/proc/$1/schedstat"; echo $((waited / 1000)); }
# The longer of the monitor's and the tmux server's waits.
waited_either() {
  local monitor_wait server_wait
  monitor_wait=$(waited_to_run "$monitor")
  server_wait=$(waited_to_run "$server")
  echo "$monitor_wait $server_wait"
}
previous=""
changes=0
flashing=0
excused=0
for _ in $(seq 60); do  # 15 seconds
  started=$(microseconds)
  read -r waited server_waited <<<"$(waited_either)"
  screen=$(tmux_capture -e)
  # The flash's first two colours, blue and light blue, are no field's own here.
  grep -qE $'\e\\[(34|94)m' <<<"$screen" && flashing=$((flashing + 1))
  shown=$(grep -oE "$clock" <<<"$screen" | head -1) || true
  [ -n "$shown" ] || fail "no clock on the screen"
  now=$(seconds_of "$shown")
  if [ -n "$previous" ] && [ "$now" != "$previous" ]; then
    # A day boundary may pass between two captures.
    step=$(((now - previous + 86400) % 86400))
    if [ "$step" -gt 1 ]; then
      between=$(($(microseconds) - previous_started))
      monitor_waited=$((waited - previous_waited))
      tmux_waited=$((server_waited - previous_server_waited))
      if [ "$between" -lt $(((step - 1) * 1000000)) ] && [ "$monitor_waited" -lt 300000 ] &&
        [ "$tmux_waited" -lt 300000 ]; then
        fail "the clock jumped by $step seconds to $shown"
      fi
      echo "a jump of $step seconds to $shown on a busy machine: the captures $((between / 1000)) ms apart, the monitor waited $((monitor_waited / 1000)) ms to run, tmux $((tmux_waited / 1000)) ms"
      excused=$((excused + 1))
    fi
    changes=$((changes + 1))
  fi
  previous=$now
  previous_started=$started
  previous_waited=$waited
  previous_server_waited=$server_waited
  sleep 0.25
done
if [ "$excused" -gt 3 ]; then
  echo "SKIP: the machine held the monitor or the captures back $excused times"
  exit 77
fi
[ "$changes" -ge 10 ] || fail "the clock moved only $changes times"
# The board was busy: a flash was on the screen in several of the captures.
[ "$flashing" -ge 5 ] || fail "only $flashing captures caught a flash"
tmux_send Enter
[ "$(tmux_wait_exit 30)" = 0 ]
echo "busy board clock: passed ($changes steps of one second, a flash in $flashing of 60 captures)"
