#!/usr/bin/env bash
# The help of every Windows program in its option style, from the built .exe files
# under wine: tavlix.exe, tavset.exe, tavfake.exe and tavweb.exe /? end with 0, name
# their program, leave no form marker of the help's source and keep every line within
# an 80-column console; tavlix.exe's says that it watches for changes and takes
# --check, as it does.
set -euo pipefail
export LC_ALL=C.UTF-8
source "$TAV_SOURCE/tests/e2e_lib/wine.sh"

source "$TAV_SOURCE/tests/e2e_lib/fail.sh"

for program in tavlix tavset tavfake tavweb; do
  [ -x "$TAV_WINDOWS_BIN/$program.exe" ] || fail "no $program.exe"
  status=0
  # Redirected, the help is code page 437 with CR LF: one byte a character.
  text=$(wine_run "$program.exe" '/?' | tr -d '\r' | LC_ALL=C tr '\200-\377' '?') || status=$?
  [ "$status" = 0 ] || fail "$program.exe /? ends with $status"
  grep -qiF "$program" <<<"$text" || fail "$program.exe's help does not name it"
  ! grep -qF -e '{{' -e '}}' <<<"$text" || fail "$program.exe's help shows a form marker"
  while IFS= read -r line; do
    [ "${#line}" -le 80 ] || fail "$program.exe's help has a line of ${#line} columns: $line"
  done <<<"$text"
  if [ "$program" = tavlix ]; then
    grep -q 'soon after' <<<"$text" || fail "tavlix.exe's help does not say it watches"
    grep -q -- '--check ' <<<"$text" || fail "tavlix.exe's help has no --check"
  fi
done
echo "PASS"
