#!/usr/bin/env bash
# The help of every program in every option style, from the built programs: each
# POSIX program's --help (tavlix, tavset, tavfake, tavweb, tavsim) and each DOS
# program's /? in DOSBox (TAVLIX.COM, TAVSET.COM, TAVFAKE.COM) end with 0, name their
# program, leave no form marker of the help's source, and keep every line within an
# 80-column terminal; each says what its program does: the POSIX monitor watches for
# changes, TAVLIX.COM refreshes every DELAY passes. (tests/e2e/windows/help_test.sh
# does the same for the Windows style.)
set -euo pipefail
export LC_ALL=C.UTF-8
source "$TAV_SOURCE/tests/e2e_lib/dos_programs.sh"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

source "$TAV_SOURCE/tests/e2e_lib/fail.sh"

# Checks the help `text` of `program`: its name, no "{{" or "}}", no line over 80
# characters (a UTF-8 character, or a code page 437 byte, is one).
check_help() {
  local program=$1 name=$2 text=$3 line
  [ -n "$text" ] || fail "$program gives no help"
  grep -qF "$name" <<<"$text" || fail "$program's help does not name $name"
  ! grep -qF -e '{{' -e '}}' <<<"$text" || fail "$program's help shows a form marker"
  while IFS= read -r line; do
    [ "${#line}" -le 80 ] || fail "$program's help has a line of ${#line} columns: $line"
  done <<<"$text"
}

for program in tavlix tavset tavfake tavweb tavsim; do
  status=0
  text=$("$TAV_BIN/$program" --help) || status=$?
  [ "$status" = 0 ] || fail "$program --help ends with $status"
  check_help "$program" "$program" "$text"
done
grep -q 'soon after' <<<"$("$TAV_BIN/tavlix" --help)" || fail "tavlix's help does not say it watches"

dos_copy_programs "$dir"
printf 'TAVLIX /? > LIX.TXT\r\nTAVSET /? > SET.TXT\r\nTAVFAKE /? > FAKE.TXT\r\n' >"$dir/TEST.BAT"
dosbox_run "$dir" TEST.BAT 60 || fail "DOSBox does not run the programs"
for pair in TAVLIX:LIX TAVSET:SET TAVFAKE:FAKE; do
  program=${pair%%:*}
  [ -f "$dir/${pair#*:}.TXT" ] || fail "$program /? wrote nothing"
  # Code page 437 with CR LF: one byte a character.
  text=$(tr -d '\r' <"$dir/${pair#*:}.TXT" | LC_ALL=C tr '\200-\377' '?')
  check_help "$program.COM" "$program" "$text"
done
grep -q 'refreshes it every DELAY passes' <<<"$(tr -d '\r' <"$dir/LIX.TXT")" ||
  fail "TAVLIX.COM's help does not say it refreshes every DELAY passes"
echo "PASS"
