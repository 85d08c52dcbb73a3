#!/usr/bin/env bash
# TAVLIX.COM's way to its first screen under DOSBox at its default speed (cycles=3000,
# the speed of a slow 386), with the starter settings file (examples/TAVLIX.INI) and
# with none: strace times DOSBox's opens of the host's files, and the time from
# DOSBox's start (its first open) to the first refresh's open of ONLINE.PRO, after the
# settings were read, is what a sysop waits for. Each case runs ROUNDS times (default
# 3); the two cases run in turn and their medians are set side by side.
#
#   bench/dos_first_screen.sh [ROUNDS [BUILD_DIR]]   (needs dosbox and strace)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-3}
build=${2:-$root/build}
source "$root/tests/e2e_lib/board.sh"
source "$root/tests/e2e_lib/dosbox.sh"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$build/dos/TAVLIX.COM" "$dir/"
mkdir "$dir/BOARD" "$dir/home"
online_list "Anna" "" "Carl" >"$dir/BOARD/ONLINE.PRO"
printf 'TAVLIX /S:C:\\BOARD\r\n' >"$dir/RUN.BAT"
dosbox_write_conf "$dir/home/dosbox.conf"
sed -i 's/^cycles=max$/cycles=3000/' "$dir/home/dosbox.conf"

# Milliseconds from DOSBox's start to the first refresh, and from TAVLIX.COM's start
# to it, of one run.
first_screen_ms() {
  HOME=$dir/home SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -k 5 25 \
    strace -f -e trace=openat -ttt -o "$dir/opens" \
    dosbox -conf "$dir/home/dosbox.conf" -c "mount c \"$dir\"" -c "c:" -c "call RUN.BAT" -c exit \
    </dev/null >/dev/null 2>&1 &
  local run=$!
  # The console has no keyboard here: the run ends once the first screen was drawn.
  for _ in $(seq 250); do
    n=$(grep -c ONLINE.PRO "$dir/opens" 2>/dev/null || true)
    [ "${n:-0}" -lt 2 ] || break
    sleep 0.1
  done
  sleep 0.5
  kill "$run" 2>/dev/null || true
  wait "$run" 2>/dev/null || true
  # ONLINE.PRO is opened once before the settings are read (the host's count of its
  # records): the first refresh is its first open after TAVLIX.INI's.
  awk 'NR == 1 { start = $2 }
       /TAVLIX.COM/ && !program { program = $2 }
       /TAVLIX.INI/ { settings = 1 }
       /ONLINE.PRO/ && settings { printf "%.0f %.0f\n", ($2 - start) * 1000, ($2 - program) * 1000; exit }' \
    "$dir/opens"
}

# The median of each of the two columns.
medians() {
  local rows
  rows=$(cat)
  local m=$((($(wc -l <<<"$rows") + 1) / 2))
  echo "$(cut -d' ' -f1 <<<"$rows" | sort -n | sed -n "${m}p")" \
    "$(cut -d' ' -f2 <<<"$rows" | sort -n | sed -n "${m}p")"
}

# In turn, so that a change of the machine's load falls on both cases alike.
for _ in $(seq "$rounds"); do
  cp "$root/examples/TAVLIX.INI" "$dir/BOARD/TAVLIX.INI"
  first_screen_ms >>"$dir/with"
  rm "$dir/BOARD/TAVLIX.INI"
  first_screen_ms >>"$dir/without"
done
read -r with with_program < <(medians <"$dir/with")
read -r without without_program < <(medians <"$dir/without")
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
printf 'TAVLIX.COM first screen, DOSBox cycles=3000, median of %d runs:\n' "$rounds"
printf '  from DOSBox'"'"'s start:     starter file %5s ms, no file %5s ms (%s times)\n' \
  "$with" "$without" "$(ratio "$with" "$without")"
printf '  from TAVLIX.COM'"'"'s start: starter file %5s ms, no file %5s ms\n' \
  "$with_program" "$without_program"
