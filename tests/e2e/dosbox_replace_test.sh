#!/usr/bin/env bash
# While tavfake replaces an activity file over and over, a DOS batch loop in DOSBox
# reads it 300 times with TYPE: every read is one whole version of the file, old or
# new, never a mix or a part.
set -euo pipefail
source "$TAV_SOURCE/tests/e2e/lib/dosbox.sh"
dir=$(mktemp -d)
writer=""
cleanup() {
  rm -f "$dir/writing"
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

printf 'TYPE USERDOES.2>> READS.TXT\r\nECHO ==>> READS.TXT\r\n' >"$dir/READ1.BAT"
for i in $(seq 10); do printf 'CALL READ1.BAT\r\n'; done >"$dir/READ10.BAT"
for i in $(seq 10); do printf 'CALL READ10.BAT\r\n'; done >"$dir/READ100.BAT"
printf '@ECHO OFF\r\nCALL READ100.BAT\r\nCALL READ100.BAT\r\nCALL READ100.BAT\r\n' >"$dir/TEST.BAT"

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
dosbox_run "$dir" TEST.BAT 120
rm -f "$dir/writing"
wait "$writer" 2>/dev/null || true
writer=""

# One record per read, ended by the "==" line the batch wrote after it.
awk -v RS='==\r\n' -v long_activity="$long_activity" -v long_name="$long_name" '
  $0 == long_activity "\r\na\r\n" { old++; next }
  $0 == "b\r\n" long_name "\r\n" { new++; next }
  { bad++; printf "read %d is not a whole version: [%s]\n", NR, $0 }
  END {
    printf "reads: %d of the first version, %d of the second, %d broken\n", old, new, bad
    exit !(old + new == 300 && bad == 0 && old > 0 && new > 0)
  }' "$dir/READS.TXT"
