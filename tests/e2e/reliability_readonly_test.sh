#!/usr/bin/env bash
# tavset and tavfake run as the user nobody on a board directory and a file they may
# not write: each gives up with status 2 and leaves both as they were. Skipped where
# setpriv cannot make the user nobody.
source "$TAV_SOURCE/tests/e2e/lib/writer_checks.sh"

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

finish_checks "the writers as nobody"
