#!/usr/bin/env bash
# TAVSET.COM in DOSBox, run as a BBS menu entry would run it, from one batch file:
# the node from an option or a DOOR.SYS drop file, the directories from DOS-style and
# long options or PROBOARD, the words joined by single blanks, the file replaced
# whole, the calls it refuses, and the give-up message (through the host's redirected output stream) when the file never
# opens. Each case's ERRORLEVEL and board directory are checked, and the INT 24h
# vector, which TAVSET replaces while it works, is the same before and after.
set -euo pipefail
source "$TAV_SOURCE/tests/e2e_lib/dos_programs.sh"
source "$TAV_SOURCE/tests/e2e_lib/go_on_checks.sh"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
dos_copy_programs "$dir"

give_up='\xfehler bei der Datei "C:\\B10\\USERDOES.1"... \x07[ENTER]\t\r\n'
long_node_give_up='\xfehler bei der Datei "C:\\B18\\USERDOES.1000"... \x07[ENTER]\t\r\n'

# Each case runs with PROBOARD=C:\B<n> unless its tail names another directory.
# Expected bytes and output are printf %b escapes.
# name | command tail | file written (- none) | its bytes | output | level
cases=(
  'slash option|/N:3 Reading the news|USERDOES.3|Reading the news\r\n||0'
  'long option and blanks|--node 12 Reading    mail|USERDOES.12|Reading mail\r\n||0'
  'option letters in any case, =|/n=4 Chat|USERDOES.4|Chat\r\n||0'
  'two-line file replaced by one line|/N:5 Playing|USERDOES.5|Playing\r\n||0'
  'system directory option|/S:C:\B5\SUB /N:1 Files|SUB\USERDOES.1|Files\r\n||0'
  'words after --|/N:2 -- /join now|USERDOES.2|/join now\r\n||0'
  'no node|Reading|-|||1'
  'node out of range|/N:0 Reading|-|||1'
  'no words|/N:1|-|||1'
  'file never opens|/N:1 Chat|-||'"$give_up"'|2'
  'missing system directory, a wrong call at once|/S:C:\NOWHERE /N:1 Chat|-|||1'
  'root of the current drive|/S:\ /N:6 Root|..\USERDOES.6|Root\r\n||0'
  'node from a drop file|/D:C:\B13\DOOR.SYS Chat|USERDOES.7|Chat\r\n||0'
  'node from a drop file, long option|--dropfile C:\B14\door.sys Chat|USERDOES.12|Chat\r\n||0'
  'drop file without a node|/D:C:\B15\DOOR.SYS Chat|-|||1'
  'no such drop file|/D:C:\B16\NONE.SYS Chat|-|||1'
  'node and drop file|/N:3 /D:C:\B13\DOOR.SYS Chat|-|||1'
  "node 1000, whose name DOS would cut to node 100's|/N:1000 Chat|USERDOES.100|Alt\\r\\n|$long_node_give_up|2"
  "a drop file's name that DOS would cut to another file's|/D:C:\\B19\\DOOR.SYSX Chat|-|||1"
)

for n in $(seq ${#cases[@]}); do
  mkdir "$dir/B$n"
done
mkdir "$dir/B5/SUB"
printf 'Wartet\r\nFake Name\r\n' >"$dir/B4/USERDOES.5"
mkdir "$dir/B10/USERDOES.1"
printf 'COM1:\r\n19200\r\n8\r\n7\r\nY\r\n' >"$dir/B13/DOOR.SYS"
printf 'COM0:\n0\n8\n 12 \n' >"$dir/B14/DOOR.SYS"
printf 'COM1:\r\n19200\r\n8\r\nx\r\n' >"$dir/B15/DOOR.SYS"
printf 'Alt\r\n' >"$dir/B18/USERDOES.100"
printf 'COM1:\r\n19200\r\n8\r\n7\r\nY\r\n' >"$dir/B19/DOOR.SYS"

batch=$dir/TEST.BAT
: >"$batch"
for i in "${!cases[@]}"; do
  IFS='|' read -r name tail file bytes output level <<<"${cases[$i]}"
  n=$((i + 1))
  printf 'SET PROBOARD=C:\\B%d\r\nVECTOR24 > C%d.V0\r\nTAVSET %s > C%d.OUT\r\n' "$n" "$n" "$tail" "$n" >>"$batch"
  dos_level_lines "C$n" >>"$batch"
  printf 'VECTOR24 > C%d.V1\r\n' "$n" >>"$batch"
done
# The bound only ends a DOSBox that hangs; emulated DOS runs slower on a loaded machine.
dosbox_run "$dir" TEST.BAT 240

for i in "${!cases[@]}"; do
  IFS='|' read -r name tail file bytes output level <<<"${cases[$i]}"
  n=$((i + 1))
  dos_expect_file "$dir/C$n.OUT" "$output" "$name (output)"
  dos_expect_file "$dir/C$n.LVL" "$level\r\n" "$name (ERRORLEVEL)"
  if ! cmp -s "$dir/C$n.V0" "$dir/C$n.V1"; then
    fail "$name: INT 24h vector $(cat "$dir/C$n.V0") became $(cat "$dir/C$n.V1")"
  fi
  board=$dir/B$n
  if [ "$file" = - ]; then
    actual=$(cd "$board" && find . -type f ! -name DOOR.SYS | sort | tr '\n' ' ')
    [ -z "$actual" ] || fail "$name: the board holds $actual"
  else
    dos_expect_file "$board/${file//\\//}" "$bytes" "$name (file)"
  fi
done
finish_checks "TAVSET.COM"
