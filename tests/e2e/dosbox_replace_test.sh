#!/usr/bin/env bash
# While tavfake replaces an activity file over and over, a DOS batch loop in DOSBox
# reads it with TYPE, at least 300 times and until it has seen each version often:
# every read is one whole version of the file, old or new, never a mix or a part. The
# loop ends when this script says so, so that a busy machine's slow writer still gets
# its versions read; DOSBox's time bound only ends a run whose writer hangs.
set -euo pipefail
source "$TAV_SOURCE/tests/e2e_lib/dosbox.sh"
dir=$(mktemp -d)
writer=""
watcher=""
cleanup() {
  rm -f "$dir/writing"
  [ -z "$watcher" ] || { kill "$watcher" 2>/dev/null; wait "$watcher" 2>/dev/null || true; }
  [ -z "$writer" ] || wait "$writer" 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT

# Two versions of different lengths: a long activity, then a long name.
long_activity=$(printf 'A%.0s' $(seq 100))
long_name=$(printf 'B%.0s' $(seq 50))
write_version() {
  case $1 in
    0) PROBOARD=$dir "$TAV_BIN/tavfake" 2 a "$long_activity" ;;
    1) PROBOARD=$dir "$TAV_BIN/tavfake" 2 "$long_name" b ;;
  esac
}
# DOSBox sees only files that exist when it starts.
write_version 0

# DOS reads a batch file line by line as it runs it, and sees a replaced file's new
# content: GO.BAT, replaced by the watcher below, ends the loop.
printf 'SET GO=1\r\n' >"$dir/GO.BAT"
printf '@ECHO OFF\r\n:AGAIN\r\nTYPE USERDOES.2>> READS.TXT\r\nECHO ==>> READS.TXT\r\nCALL GO.BAT\r\nIF "%%GO%%"=="1" GOTO AGAIN\r\n' \
  >"$dir/TEST.BAT"
: >"$dir/READS.TXT"
(
  while :; do
    old=$(grep -c -x "$long_activity"$'\r' "$dir/READS.TXT" || true)
    new=$(grep -c -x "$long_name"$'\r' "$dir/READS.TXT" || true)
    if [ $((old + new)) -ge 300 ] && [ "$old" -ge 20 ] && [ "$new" -ge 20 ]; then
      printf 'SET GO=0\r\n' >"$dir/GO.NEW" && mv "$dir/GO.NEW" "$dir/GO.BAT"
      exit 0
    fi
    sleep 0.1
  done
) &
watcher=$!

# The writer stops when its flag file is gone, after the tavfake it runs has ended:
# killing the loop would leave that tavfake writing while the directory is removed.
touch "$dir/writing"
(
  version=1
  while [ -e "$dir/writing" ]; do
    write_version $version
    version=$((1 - version))
  done
) &
writer=$!
dosbox_run "$dir" TEST.BAT 240
rm -f "$dir/writing"
wait "$writer" 2>/dev/null || true
writer=""
wait "$watcher"
watcher=""

# One record per read, ended by the "==" line the batch wrote after it.
awk -v RS='==\r\n' -v long_activity="$long_activity" -v long_name="$long_name" '
  $0 == long_activity "\r\na\r\n" { old++; next }
  $0 == "b\r\n" long_name "\r\n" { new++; next }
  { bad++; printf "read %d is not a whole version: [%s]\n", NR, $0 }
  END {
    printf "reads: %d of the first version, %d of the second, %d broken\n", old, new, bad
    exit !(old + new >= 300 && bad == 0 && old >= 20 && new >= 20)
  }' "$dir/READS.TXT"
