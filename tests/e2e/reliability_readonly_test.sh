#!/usr/bin/env bash
# The suite run as the user nobody on another user's board. tavset and tavfake, on a
# board directory and a file they may not write, each give up with status 2 and leave
# both as they were; the monitor, on an on-line list and settings file it may not
# read, says so at start and shows the board as free. Skipped where setpriv cannot
# make the user nobody.
source "$TAV_SOURCE/tests/e2e_lib/writer_checks.sh"

# --- A directory the writer may not write, as an ordinary user -------------------
readonly_board="$work/readonly"
mkdir "$readonly_board"
printf 'Alt\r\nAlter Name\r\n' >"$readonly_board/USERDOES.3"
chmod 555 "$readonly_board"
chmod 444 "$readonly_board/USERDOES.3"
as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
if ! "${as_nobody[@]}" true 2>/dev/null; then
  echo "skipped: cannot run as nobody here (setpriv)"
  exit 77
fi
expect_give_up "tavfake as nobody in a read-only directory" "$readonly_board" \
  env PROBOARD="$readonly_board" "${as_nobody[@]}" "$TAV_BIN/tavfake" 3 Gast Lesen
expect_give_up "tavset as nobody in a read-only directory" "$readonly_board" \
  "${as_nobody[@]}" "$TAV_BIN/tavset" --system-dir "$readonly_board" --node 3 Lesen

# --- Board files the monitor may not read, as an ordinary user -------------------
private_board="$work/private"
mkdir "$private_board"
printf 'Anna\0' >"$private_board/ONLINE.PRO"
printf 'LINES=2\r\n' >"$private_board/TAVLIX.INI"
chmod 600 "$private_board/ONLINE.PRO" "$private_board/TAVLIX.INI"
"${as_nobody[@]}" "$TAV_BIN/tavlix" --system-dir "$private_board" --once >"$work/out" 2>"$work/err" ||
  fail "tavlix --once as nobody on unreadable files: status $?"
for warning in "ONLINE.PRO: the on-line list cannot be read: Permission denied; every node shows as free" \
  "TAVLIX.INI: the settings file cannot be read: Permission denied; the defaults apply"; do
  grep -qF "tavlix: warning: $private_board/$warning" "$work/err" ||
    fail "no warning \"$warning\": $(cat "$work/err")"
done
[ "$(cat "$work/out")" = $'1\tNo User OnLine\tzur Zeit keine Info' ] ||
  fail "the unreadable board as shown: $(cat "$work/out")"

finish_checks "the suite as nobody"
