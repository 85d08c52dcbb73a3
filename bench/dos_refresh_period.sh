#!/usr/bin/env bash
# TAVLIX.COM's refresh period under DOSBox: the monitor runs on a 3-node board with
# DELAY 2000 for SECONDS (default 25) on DOSBox's console, once on a quiet board and
# once on a busy one, where node 1's activity changes every half second, so that every
# refresh flashes. Every refresh opens ONLINE.PRO, which DOSBox turns into an open of
# the host's file; strace times those opens, and the gaps between them are the
# refresh periods. The same trace counts the opens of TAVLIX.INI.
#
#   bench/dos_refresh_period.sh [SECONDS [BUILD_DIR]]   (needs dosbox and strace)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-25}
build=${2:-$root/build}
source "$root/tests/e2e_lib/board.sh"
source "$root/tests/e2e_lib/dosbox.sh"

dir=$(mktemp -d)
writer=
trap '[ -z "$writer" ] || kill "$writer" 2>/dev/null; rm -rf "$dir"' EXIT
cp "$build/dos/TAVLIX.COM" "$dir/"
mkdir "$dir/BOARD" "$dir/home"
online_list "Anna" "" "Carl" >"$dir/BOARD/ONLINE.PRO"
printf 'DELAY=2000\r\nLINES=3\r\n' >"$dir/BOARD/TAVLIX.INI"
printf 'TAVLIX /S:C:\\BOARD\r\n' >"$dir/RUN.BAT"
dosbox_write_conf "$dir/home/dosbox.conf"

# Runs the monitor for SECONDS and prints what the trace shows, under the title $1.
measure() {
  printf 'Liest\r\n' >"$dir/BOARD/USERDOES.1"
  # The console has no keyboard here, so the monitor runs until DOSBox is stopped.
  HOME=$dir/home SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -k 5 "$seconds" \
    strace -f -e trace=openat -ttt -o "$dir/opens" \
    dosbox -conf "$dir/home/dosbox.conf" -c "mount c \"$dir\"" -c "c:" -c "call RUN.BAT" -c exit \
    </dev/null >/dev/null 2>&1 || true
  printf '%s: %d opens of TAVLIX.INI; ' "$1" "$(grep -c 'TAVLIX.INI' "$dir/opens")"
  grep 'ONLINE.PRO' "$dir/opens" | awk '{ print $2 }' | awk '
    # The first refresh comes at once after the start-up reads; its gap is left out.
    NR > 2 { gap = ($1 - last) * 1000; sum += gap; n++
             if (n == 1 || gap < low) low = gap; if (n == 1 || gap > high) high = gap }
    { last = $1 }
    END { if (n == 0) { print "no refreshes seen"; exit 1 }
          printf "DELAY 2000: %d periods, mean %.1f ms (%+.2f %%), shortest %.1f ms, longest %.1f ms\n",
                 n, sum / n, (sum / n - 2000) / 20, low, high }'
}

measure "quiet board"
(for ((i = 0; ; i++)); do printf 'Liest Seite %d\r\n' "$i" >"$dir/BOARD/USERDOES.1"; sleep 0.5; done) &
writer=$!
measure "busy board"
