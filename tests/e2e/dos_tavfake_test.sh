#!/usr/bin/env bash
# TAVFAKE.COM in DOSBox, run through DOS's own command line from one batch file: each
# case's console output, ERRORLEVEL and board directory afterwards, and the INT 24h
# vector before and after every run; and the tool's critical-error handler's answer.
# Messages and file lines end in CR LF, as a DOS text stream writes them.
set -euo pipefail
source "$TAV_SOURCE/tests/e2e_lib/dos_programs.sh"
source "$TAV_SOURCE/tests/e2e_lib/go_on_checks.sh"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
dos_copy_programs "$dir"

# Expected bytes are written as printf %b escapes, so the table stays one line a case.
usage='Aufruf: C:\\TAVFAKE.COM <Node#> "<Fake-User-Name>" <Aktivit\x84t>\r\n'
no_board='Umgebungsvariable PROBOARD mu\xe1 gesetzt sein!\r\n'
give_up='\xfehler bei der Datei "C:\\B13\\USERDOES.5"... \x07[ENTER]\t\r\n'
long_node_give_up='\xfehler bei der Datei "C:\\B18\\USERDOES.65535"... \x07[ENTER]\t\r\n'
long_directory=C:\\$(printf 'A%.0s' $(seq 260))

# DOS is code page 437 throughout: bytes above 127 are written as they are, and so are
# the bytes of a UTF-8 character, as POSIX does in a locale that is not UTF-8.
cp437_words=$'3 J\x81rgen \xfe Men\x81 \xc3\xbc'

# Each case runs against its own board directory C:\B<n>.
# name | PROBOARD (- unset) | command tail | file written (- none) | its bytes | console | level
cases=(
  "two arguments|-|3 Guest|-||$usage|0"
  "no board|-|3 Guest Reading|-||$no_board|1"
  "neither|-|3 Guest|-||$usage|0"
  'directory without backslash|C:\B4|3 Guest Reading the news|USERDOES.3|Reading the news\r\nGuest\r\n||0'
  'directory with backslash|C:\B5\|3 Guest Reading|USERDOES.3|Reading\r\nGuest\r\n||0'
  'quoted name|C:\B6|4 "John  Doe" Reading|USERDOES.4|Reading\r\nJohn  Doe\r\n||0'
  'blanks between words|C:\B7|5 Guest   Reading    the   "big  news"|USERDOES.5|Reading the big  news\r\nGuest\r\n||0'
  'escaped quotes|C:\B8|6 "Ann \"Q\" Lee" x|USERDOES.6|x\r\nAnn "Q" Lee\r\n||0'
  'node with trailing letters|C:\B9|7x Guest Chat|USERDOES.7|Chat\r\nGuest\r\n||0'
  "node without digits|C:\\B10|x Guest Chat|-|||1"
  "negative node|C:\\B11|-2 Guest Chat|-|||1"
  'longer file in lower case replaced|C:\B12|8 Guest Chat|userdoes.8|Chat\r\nGuest\r\n||0'
  "file never opens|C:\\B13|5 Guest Chat|-||$give_up|2"
  "path too long|$long_directory|3 Guest Chat|-|||1"
  "node 0|C:\\B15|0 Guest Chat|-|||1"
  "node beyond 65535|C:\\B16|99999 Guest Chat|-|||1"
  "node beyond 32 bits|C:\\B17|4294967299 Guest Chat|-|||1"
  "node 65535, whose name DOS would cut to node 655's|C:\\B18|65535 Guest Chat|USERDOES.655|Alt\\r\\n|$long_node_give_up|2"
  'node with a plus sign|C:\B19|+9 Guest Chat|USERDOES.9|Chat\r\nGuest\r\n||0'
  "code page 437 bytes as they are, UTF-8 too|C:\\B20|$cp437_words|USERDOES.3|\\xfe Men\\x81 \\xc3\\xbc\\r\\nJ\\x81rgen\\r\\n||0"
  "PROBOARD names no directory|C:\\B21\\NOPE|3 Guest Chat|-|||1"
)

# Files on the boards before the run: a long activity file in lower case that must
# shrink and keep its name, a directory in the way of the activity file, which no
# open can get past, and node 655's file, which node 65535's must not replace.
for n in $(seq ${#cases[@]}); do
  mkdir "$dir/B$n"
done
printf 'A much longer old activity line\r\nOld Name\r\nthird line\r\n' >"$dir/B12/userdoes.8"
mkdir "$dir/B13/USERDOES.5"
printf 'Alt\r\n' >"$dir/B18/USERDOES.655"
# What each board holds; a case that writes nothing leaves it so.
listing() { (cd "$1" && find . -mindepth 1 | sort | tr '\n' ' '); }
before=()
for n in $(seq ${#cases[@]}); do
  before[n]=$(listing "$dir/B$n")
done

batch=$dir/TEST.BAT
: >"$batch"
for i in "${!cases[@]}"; do
  IFS='|' read -r name proboard tail file bytes console level <<<"${cases[$i]}"
  n=$((i + 1))
  if [ "$proboard" = - ]; then
    printf 'SET PROBOARD=\r\n' >>"$batch"
  else
    printf 'SET PROBOARD=%s\r\n' "$proboard" >>"$batch"
  fi
  printf 'VECTOR24 > C%d.V0\r\nTAVFAKE %s > C%d.OUT\r\n' "$n" "$tail" "$n" >>"$batch"
  dos_level_lines "C$n" >>"$batch"
  printf 'VECTOR24 > C%d.V1\r\n' "$n" >>"$batch"
done
# The handler itself, raised directly: it answers "fail", and the vector comes back.
printf 'FAIL24 > FAIL24.OUT\r\n' >>"$batch"
dosbox_run "$dir" TEST.BAT 90

dos_expect_file "$dir/FAIL24.OUT" 'answer 3\r\nrestored\r\n' "the critical-error handler"
for i in "${!cases[@]}"; do
  IFS='|' read -r name proboard tail file bytes console level <<<"${cases[$i]}"
  n=$((i + 1))
  dos_expect_file "$dir/C$n.OUT" "$console" "$name (console)"
  dos_expect_file "$dir/C$n.LVL" "$level\r\n" "$name (ERRORLEVEL)"
  if ! cmp -s "$dir/C$n.V0" "$dir/C$n.V1"; then
    fail "$name: INT 24h vector $(cat "$dir/C$n.V0") became $(cat "$dir/C$n.V1")"
  fi
  board=$dir/B$n
  if [ "$file" = - ]; then
    actual=$(listing "$board")
    [ "$actual" = "${before[n]}" ] || fail "$name: the board holds '$actual'"
  else
    dos_expect_file "$board/$file" "$bytes" "$name (file)"
  fi
done
finish_checks "TAVFAKE.COM"
