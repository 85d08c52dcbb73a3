#!/usr/bin/env bash
# tavweb's notifications, each measure beside its floor in the same run, against the
# tests' local HTTPS webhook receiver (build/test_helpers/webhook_server, its own
# certificate; nothing leaves the machine):
#
#   latency   a log-on written (tavset, then the on-line list) to the request at the
#             receiver, 30 log-ons; floor: a curl POST from its start to the same
#             receiver
#   cpu       tavsim's busy demo board (50 events a second) for SECONDS (default 60),
#             read by two tavweb at once, one with three targets (discord on,off;
#             slack match=*; json, everything) and one without: the refresh thread's
#             CPU, and the whole process's
#   silent    1,000 callers logging on and off at once, 6 rounds, to a tavweb with a
#             target that never answers beside a json one, and to a tavweb with the
#             json one alone: resident memory after each round, and the delay of the
#             json target's first message in each
#
#   bench/notify_bench.sh [SECONDS [BUILD_DIR]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${2:-$root/build}
source "$root/tests/e2e_lib/board.sh"

dir=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
mkdir "$dir/requests"
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 \
  -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
  -keyout "$dir/key.pem" -out "$dir/cert.pem" 2>/dev/null
"$build/test_helpers/webhook_server" "$dir/cert.pem" "$dir/key.pem" "$dir/port" "$dir/requests" &
pids+=($!)
while [ ! -s "$dir/port" ]; do sleep 0.05; done
base="https://127.0.0.1:$(cat "$dir/port")"
export CURL_CA_BUNDLE=$dir/cert.pem

now_us() { echo $(($(date +%s%N) / 1000)); }
# The microseconds at which the receiver read its next request to path $1 after the
# request count $2.
arrival() {
  local line
  while :; do
    line=$(awk -v p="$1" -v n="$2" '$1 > n && $2 == p {print $4; exit}' "$dir/requests/requests" 2>/dev/null)
    [ -n "$line" ] && { echo "$line"; return; }
    sleep 0.001
  done
}
requests() { { wc -l <"$dir/requests/requests"; } 2>/dev/null || echo 0; }
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
# Starts tavweb on board $1 with targets file $2 (none: no --notify), output to $3; its
# record is kept in the board, so that two at once each keep one and none is the user's.
start_web() {
  local notify=()
  [ -n "$2" ] && notify=(--notify "$2")
  XDG_STATE_HOME="$1/state" "$build/bin/tavweb" --system-dir "$1" --listen 127.0.0.1:0 "${notify[@]}" \
    >"$3" 2>&1 &
  pids+=($!)
  web=$!
  while ! grep -q '^tavweb: serving' "$3" 2>/dev/null; do sleep 0.05; done
}
set_online() {
  local board=$1
  shift
  online_list "$@" >"$board/online.new"
  mv "$board/online.new" "$board/ONLINE.PRO"
}

# --- latency
mkdir "$dir/lat"
set_online "$dir/lat" "" ""
printf 'LINES=2\r\nDELAY=2000\r\n' >"$dir/lat/tavlix.ini"
printf 'json %s/ok/latency on\n' "$base" >"$dir/lat.targets"
chmod 600 "$dir/lat.targets"
start_web "$dir/lat" "$dir/lat.targets" "$dir/lat.out"
for i in $(seq 30); do
  sleep 1.2  # past the refresh gap after the last change
  before=$(requests)
  start=$(now_us)
  "$build/bin/tavset" --node 1 --system-dir "$dir/lat" Logging on
  set_online "$dir/lat" "Caller $i" ""
  echo $(($(arrival /ok/latency "$before") - start)) >>"$dir/lat.us"
  sleep 1.2
  set_online "$dir/lat" "" ""  # a short call: no log-off message
done
for i in $(seq 30); do
  before=$(requests)
  start=$(now_us)
  curl -s -o /dev/null -X POST -H 'Content-Type: application/json' -d '{"events": []}' \
    "$base/ok/floor"
  echo $(($(arrival /ok/floor "$before") - start)) >>"$dir/floor.us"
done
kill "$web"
printf 'latency: log-on write to the request, median of 30: %.1f ms (floor, a curl POST: %.1f ms)\n' \
  "$(median <"$dir/lat.us" | awk '{print $1 / 1000}')" "$(median <"$dir/floor.us" | awk '{print $1 / 1000}')"

# --- cpu
mkdir "$dir/busy"
"$build/bin/tavsim" --board "$dir/busy" --seed 7 --events 0 >/dev/null
"$build/bin/tavsim" --board "$dir/busy" --seed 7 --rate 50 >/dev/null 2>&1 &
pids+=($!)
{
  printf 'discord %s/ok/discord on,off\n' "$base"
  printf 'slack %s/ok/slack match=*\n' "$base"
  printf 'json %s/ok/json\n' "$base"
} >"$dir/busy.targets"
chmod 600 "$dir/busy.targets"
start_web "$dir/busy" "" "$dir/plain.out"
plain=$web
start_web "$dir/busy" "$dir/busy.targets" "$dir/notify.out"
notifying=$web
# CPU nanoseconds of the main thread, and of every thread, of process $1.
main_ns() { awk '{print $1}' "/proc/$1/task/$1/schedstat"; }
all_ns() { cat /proc/"$1"/task/*/schedstat | awk '{s += $1} END {print s}'; }
sleep 2
before=$(requests)
p0=$(main_ns "$plain"); n0=$(main_ns "$notifying"); a0=$(all_ns "$notifying"); q0=$(all_ns "$plain")
sleep "$seconds"
p1=$(main_ns "$plain"); n1=$(main_ns "$notifying"); a1=$(all_ns "$notifying"); q1=$(all_ns "$plain")
sent=$(($(requests) - before))
awk -v p=$((p1 - p0)) -v n=$((n1 - n0)) -v a=$((a1 - a0)) -v q=$((q1 - q0)) -v s="$seconds" -v m="$sent" 'BEGIN {
  printf "cpu: busy board, %d s, %d messages sent: refresh thread %.3f ms/s with three targets, %.3f ms/s without (%.2f times); whole process %.3f ms/s (%.2f times)\n",
         s, m, n / s / 1e6, p / s / 1e6, n / p, a / s / 1e6, a / q }'
kill "$notifying" "$plain"

# --- silent
mkdir "$dir/silent"
printf 'LINES=1000\r\nDELAY=2000\r\n' >"$dir/silent/tavlix.ini"
names=()
for i in $(seq 1000); do names+=("Caller $i"); done
free=()
for i in $(seq 1000); do free+=(""); done
set_online "$dir/silent" "${free[@]}"
printf 'json %s/ok/beside on,off\njson %s/hang/silent on,off\n' "$base" "$base" >"$dir/silent.targets"
printf 'json %s/ok/alone on,off\n' "$base" >"$dir/alone.targets"
chmod 600 "$dir/silent.targets" "$dir/alone.targets"
start_web "$dir/silent" "$dir/silent.targets" "$dir/silent.out"
silent=$web
start_web "$dir/silent" "$dir/alone.targets" "$dir/alone.out"
rss() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
echo "silent: resident memory before: $(rss "$silent") kB (the tavweb without it: $(rss "$web") kB)"
for round in $(seq 6); do
  for state in on off; do
    sleep 6  # past the quiet time, so that every log-off is a notice too
    before=$(requests)
    start=$(now_us)
    if [ "$state" = on ]; then set_online "$dir/silent" "${names[@]}"; else set_online "$dir/silent" "${free[@]}"; fi
    beside=$(($(arrival /ok/beside "$before") - start))
    alone=$(($(arrival /ok/alone "$before") - start))
    echo "$beside" >>"$dir/beside.us"
    echo "$alone" >>"$dir/alone.us"
  done
  echo "silent: after round $round ($((round * 2000)) events): resident $(rss "$silent") kB, the other $(rss "$web") kB"
done
printf 'silent: first message of the json target, median of 12: %.1f ms beside the silent one, %.1f ms alone\n' \
  "$(median <"$dir/beside.us" | awk '{print $1 / 1000}')" "$(median <"$dir/alone.us" | awk '{print $1 / 1000}')"
echo "silent: what the log says of the silent target (how often):"
sed -n 's/^tavweb: notify json [^ ]* (line 2): //p' "$dir/silent.out" | sed 's/[0-9][0-9]*/N/g' |
  sort | uniq -c
