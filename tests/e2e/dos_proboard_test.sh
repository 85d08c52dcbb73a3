#!/usr/bin/env bash
# PROBOARD joined to a file name the same way by TAVFAKE.COM, TAVSET.COM and TAVLIX.COM
# in DOSBox: a backslash unless it ends in one. For each way a sysop may write it (a
# drive alone, a directory with or without a backslash, one that ends in "/"), the
# setter's and the fake tool's files land in the one directory the monitor reads, and
# its first screen shows both. The batch runs from C:\WORK, so that "C:" (the root by
# that rule) differs from the drive's current directory.
set -euo pipefail
source "$TAV_SOURCE/tests/e2e_lib/board.sh"
source "$TAV_SOURCE/tests/e2e_lib/dos_programs.sh"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
dos_copy_programs "$dir"
mkdir "$dir/WORK"
printf '\r' >"$dir/ENTER.TXT"

source "$TAV_SOURCE/tests/e2e_lib/fail.sh"

# PROBOARD | the board's directory below the mounted drive ("" for its root)
cases=(
  'C:|'
  'C:\B2|B2'
  'C:\B3\|B3'
  'C:\B4/|B4'
)

batch=$dir/TEST.BAT
printf 'CD \\WORK\r\n' >"$batch"
for i in "${!cases[@]}"; do
  IFS='|' read -r proboard board <<<"${cases[$i]}"
  n=$((i + 1))
  mkdir -p "$dir/$board"
  # Node 1 has a caller, node 2 is free.
  online_list "Anna Berger" "" >"$dir/$board/ONLINE.PRO"
  printf 'LINES=2\r\nVISIBLE=2\r\n' >"$dir/$board/TAVLIX.INI"
  printf '%s\r\n' \
    "SET PROBOARD=$proboard" \
    'C:\TAVSET /N:1 Liest die Post' \
    'C:\TAVFAKE 2 "Fake Zwei" Wartet lange' \
    "C:\\TAVLIX < C:\\ENTER.TXT > C:\\SCREEN$n.ANS" >>"$batch"
  dos_level_lines "C:\\LEVEL$n" >>"$batch"
done
dosbox_run "$dir" TEST.BAT 90

for i in "${!cases[@]}"; do
  IFS='|' read -r proboard board <<<"${cases[$i]}"
  n=$((i + 1))
  where="PROBOARD=$proboard"
  dos_expect_file "$dir/$board/USERDOES.1" 'Liest die Post\r\n' "TAVSET.COM's file, $where"
  dos_expect_file "$dir/$board/USERDOES.2" 'Wartet lange\r\nFake Zwei\r\n' \
    "TAVFAKE.COM's file, $where"
  dos_expect_file "$dir/LEVEL$n.LVL" '0\r\n' "TAVLIX.COM's ERRORLEVEL, $where"
  for shown in 'Anna Berger' 'Liest die Post' 'Fake Zwei' 'Wartet lange'; do
    grep -aq "$shown" "$dir/SCREEN$n.ANS" || fail "TAVLIX.COM does not show \"$shown\", $where"
  done
done
leftovers=$(find "$dir/WORK" -mindepth 1)
[ -z "$leftovers" ] || fail "a program wrote into the current directory: $leftovers"
