#!/usr/bin/env bash
# Soak run of the whole suite (a benchmark, not a test): tavsim plays a board at a
# high rate, two tavfake and two tavset loops write four more nodes as fast as they
# can, a reader reads those nodes' files all the time, and tavlix watches all sixteen
# nodes in a tmux pane. Every few seconds the monitor's memory and open descriptors
# are sampled; every half second its screen is read back. At the end it prints the
# figures and fails when the memory or the descriptors grew, a screen showed a text
# no writer wrote (a torn or mixed field), or a read of a file was torn.
#
#   bench/soak.sh [SECONDS [BIN_DIR]]     default 600 seconds, BIN_DIR build/bin
#
# The soak nodes' texts carry their own check: "<n> #<seq> <seq>" with the same
# number twice, so a field or a file made of two writes shows at once.
set -euo pipefail
export LC_ALL=C.UTF-8
here=$(cd "$(dirname "$0")" && pwd)
seconds=${1:-600}
bin=$(cd "${2:-$here/../build/bin}" && pwd)
source "$here/../tests/e2e_lib/tmux.sh"

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  tmux_stop
  rm -rf "$work"
}
trap cleanup EXIT
board="$work/board"
config="$work/config"
mkdir "$config"

"$bin/tavsim" --board "$board" --seed 7 --events 0 >/dev/null
# Sixteen display lines on rows 3-18: tavsim's twelve nodes, then the four soak nodes.
{
  printf 'LINES=16\r\nVISIBLE=16\r\nDELAY=20\r\nTIMEX=70\r\nTIMEY=1\r\n'
  for n in $(seq 16); do
    printf 'NODEY%d=%d\r\nNAMEY%d=%d\r\nACTIY%d=%d\r\nNAMELENGTH%d=30\r\nACTIX%d=38\r\nACTILENGTH%d=42\r\n' \
      "$n" $((n + 2)) "$n" $((n + 2)) "$n" $((n + 2)) "$n" "$n" "$n"
  done
} >"$config/tavlix.ini"

"$bin/tavsim" --board "$board" --seed 7 --rate "${TAV_SOAK_RATE:-200}" >/dev/null 2>&1 &
pids+=($!)

soak_text() {
  printf '%d #%d %d' "$1" "$2" "$2"
}
# write_soak NODE SEQ: the soak text SEQ of NODE, as tavfake (nodes 13 and 14) or tavset.
write_soak() {
  if [ "$1" -le 14 ]; then
    PROBOARD=$board "$bin/tavfake" "$1" "Fake $(soak_text "$1" "$2")" "$(soak_text "$1" "$2")" \
      >/dev/null || echo x >>"$work/failed-writes"
  else
    "$bin/tavset" --system-dir "$board" --node "$1" "$(soak_text "$1" "$2")" ||
      echo x >>"$work/failed-writes"
  fi
}
# Each file is there before the reader starts, so that every read counts: an empty or
# missing file is a torn read, not one to pass over.
for node in 13 14 15 16; do
  write_soak "$node" 0
done
for node in 13 14 15 16; do
  (
    seq_no=0
    while :; do
      seq_no=$((seq_no + 1))
      write_soak "$node" "$seq_no"
      echo x >>"$work/writes.$node"
    done
  ) &
  pids+=($!)
done

# A soak text is whole when its two numbers agree (and belong to its node).
is_whole() {
  local node=$1 text=$2
  [[ $text =~ ^(Fake )?$node\ \#([0-9]+)\ ([0-9]+)$ ]] && [ "${BASH_REMATCH[2]}" = "${BASH_REMATCH[3]}" ]
}

(
  reads=0
  torn=0
  while :; do
    for node in 13 14 15 16; do
      content=""
      { IFS= read -r -d '' content <"$board/USERDOES.$node"; } 2>/dev/null
      reads=$((reads + 1))
      line1=${content%%$'\r\n'*}
      whole=1
      is_whole "$node" "$line1" || whole=0
      if [ "$node" -le 14 ]; then
        rest=${content#*$'\r\n'}
        [ "$rest" = "Fake $line1"$'\r\n' ] || whole=0
      else
        [ "$content" = "$line1"$'\r\n' ] || whole=0
      fi
      [ "$whole" = 1 ] || torn=$((torn + 1))
    done
    echo "$reads $torn" >"$work/reads.tmp" && mv "$work/reads.tmp" "$work/reads"
  done
) &
pids+=($!)

printf '#!/bin/sh\necho $$ >"%s/pid"\nexec "%s/tavlix" --system-dir "%s/" --config-dir "%s/" --charset utf8\n' \
  "$work" "$bin" "$board" "$config" >"$work/monitor"
chmod +x "$work/monitor"
tmux_start -x 80 -y 25 "$work/monitor"
tmux_wait_line 18 '^16 ' 10
monitor=$(cat "$work/pid")

rss_first="" rss_peak=0 rss_last=0 fd_first="" fd_peak=0 fd_last=0
screens=0 torn_fields=0 samples=0
end=$((SECONDS + seconds))
next_sample=$SECONDS
while [ "$SECONDS" -lt "$end" ]; do
  kill -0 "$monitor" 2>/dev/null || { echo "tavlix died" >&2; exit 1; }
  if [ "$SECONDS" -ge "$next_sample" ]; then
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$monitor/status")
    fds=$(ls "/proc/$monitor/fd" | wc -l)
    : "${rss_first:=$rss}" "${fd_first:=$fds}"
    rss_last=$rss fd_last=$fds
    [ "$rss" -gt "$rss_peak" ] && rss_peak=$rss
    [ "$fds" -gt "$fd_peak" ] && fd_peak=$fds
    samples=$((samples + 1))
    next_sample=$((SECONDS + 5))
  fi
  screen=$(tmux_capture)
  screens=$((screens + 1))
  for node in 13 14 15 16; do
    row=$(sed -n "$((node + 2))p" <<<"$screen")
    name=$(sed 's/ *$//' <<<"${row:4:30}")
    activity=$(sed 's/ *$//' <<<"${row:37:42}")
    if [ "$node" -le 14 ] && [ "$name" != "No User OnLine" ] && ! is_whole "$node" "$name"; then
      torn_fields=$((torn_fields + 1))
      echo "torn name on node $node: '$name'" >&2
    fi
    if ! is_whole "$node" "$activity"; then
      torn_fields=$((torn_fields + 1))
      echo "torn activity on node $node: '$activity'" >&2
    fi
  done
  sleep 0.5
done

writes=0
for node in 13 14 15 16; do
  writes=$((writes + $(wc -l <"$work/writes.$node")))
done
read -r reads torn_reads <"$work/reads"
failed_writes=0
[ -e "$work/failed-writes" ] && failed_writes=$(wc -l <"$work/failed-writes")
cat <<EOF
soak: ${seconds}s, tavsim at ${TAV_SOAK_RATE:-200} events/s, 2 tavfake + 2 tavset loops
writes by the loops: $writes (failed: $failed_writes)
file reads: $reads, torn: $torn_reads
screens read: $screens, torn or mixed fields: $torn_fields
tavlix RSS (kB): first $rss_first, peak $rss_peak, last $rss_last ($samples samples)
tavlix open descriptors: first $fd_first, peak $fd_peak, last $fd_last
EOF
status=0
[ "$torn_reads" = 0 ] && [ "$torn_fields" = 0 ] && [ "$failed_writes" = 0 ] || status=1
[ "$fd_last" -le "$fd_first" ] || { echo "descriptors grew" >&2; status=1; }
[ "$rss_last" -le $((rss_first + 256)) ] || { echo "memory grew" >&2; status=1; }
exit $status
