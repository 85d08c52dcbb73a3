#!/usr/bin/env bash
# What idle tavlix.exe costs under wine: the monitor on a quiet 9-node board with
# DELAY 2000 in an 80x25 tmux pane, once drawing on its console and once with its
# screen redirected into the board's directory (a file there the monitor does not
# show, written at each refresh), and then, in the same run and the same way, the
# floor (bench/windows_idle_floor.cc): a bare console program that sleeps in one wait
# on its console input and writes a clock every 2 s. For each, after some seconds of
# start-up, the CPU time of every thread of every process of the wine prefix (the
# program, wine's console host, wineserver and wine's services) is taken from the
# scheduler's own account (/proc/PID/task/TID/schedstat) over SECONDS (default 30), as
# a share of one core.
#
#   bench/windows_idle.sh [SECONDS [WINDOWS_BUILD_DIR]]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
build=${2:-$here/build-windows}
export WINEPREFIX=$build/wine WINEDEBUG=-all
board=$(mktemp -d)
socket=tav-windows-idle-$$
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$board"' EXIT

for n in $(seq 9); do
  name="Caller $n"
  printf '%s' "$name"
  head -c $((64 - ${#name})) /dev/zero
done >"$board/ONLINE.PRO"
for n in $(seq 9); do
  printf 'Reading mail\r\n' >"$board/USERDOES.$n"
done
printf 'LINES=9\r\nVISIBLE=9\r\nDELAY=2000\r\n' >"$board/tavlix.ini"

# The CPU nanoseconds so far of every thread of every process running in this wine
# prefix: a process's own schedstat counts its leader thread alone, and wine runs a
# program's console, its services and the program itself on threads of their own.
prefix_cpu_ns() {
  local total=0 dir task cpu rest
  for dir in /proc/[0-9]*; do
    grep -qz "^WINEPREFIX=$WINEPREFIX\$" "$dir/environ" 2>/dev/null || continue
    for task in "$dir"/task/[0-9]*; do
      read -r cpu rest <"$task/schedstat" 2>/dev/null || continue
      total=$((total + cpu))
    done
  done
  echo "$total"
}

# Runs COMMAND... in a pane and prints its share of one core, in per cent.
measure() {
  "$here/scripts/wine.sh" cmd /c exit  # the prefix and wineserver ready beforehand
  tmux -L "$socket" new-session -d -x 80 -y 25 "$(printf '%q ' "$@"); sleep 600"
  sleep 8
  local start end
  start=$(prefix_cpu_ns)
  sleep "$seconds"
  end=$(prefix_cpu_ns)
  tmux -L "$socket" send-keys Escape
  sleep 2
  tmux -L "$socket" kill-server
  wineserver -k 2>/dev/null || true
  sleep 1
  awk -v ns=$((end - start)) -v s="$seconds" 'BEGIN { printf "%.3f", ns / (s * 1e9) * 100 }'
}

monitor=$(measure wine "$build/bin/tavlix.exe" "/S:Z:${board//\//\\}")
# shellcheck disable=SC2016 # expanded by the pane's shell
redirected=$(measure sh -c 'exec wine "$0" "$1" >"$2"' "$build/bin/tavlix.exe" \
  "/S:Z:${board//\//\\}" "$board/SCREEN.TXT")
floor=$(measure wine "$build/bin/windows_idle_floor.exe")
printf '| over %s s | share of one core |\n|---|---|\n' "$seconds"
printf '| tavlix.exe, 9 lines, DELAY 2000 | %s %% |\n' "$monitor"
printf '| the same, its screen redirected into the board directory | %s %% |\n' "$redirected"
printf '| floor | %s %% |\n' "$floor"
