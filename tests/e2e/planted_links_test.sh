#!/usr/bin/env bash
# A board directory every user may write, where the user nobody has linked
# USERDOES.3 and ONLINE.PRO to root's 0600 files: tavlix --once (text and JSON) and
# tavweb (the page, /nodes.json and the first event), run as root, give no byte of
# either file, and the start warnings of both name both links.
set -uo pipefail
export LC_ALL=C.UTF-8
export PATH="$TAV_BIN:$PATH"
source "$TAV_SOURCE/tests/e2e_lib/as_nobody.sh" "to read another user's files and plant links as nobody"
source "$TAV_SOURCE/tests/e2e_lib/board.sh"
source "$TAV_SOURCE/tests/e2e_lib/planted_board.sh"

new_board 777
rm "$board/ONLINE.PRO"
printf 'Reading mail\r\n' >"$board/USERDOES.1"
"${as_nobody[@]}" ln -s "$secret" "$board/USERDOES.3"
"${as_nobody[@]}" ln -s "$key" "$board/ONLINE.PRO"
printf 'LINES=4\r\n' >"$board/tavlix.ini"

read_board "$board"
expect_clean "planted links"
expect_warned "warning: $board/ONLINE.PRO: the on-line list cannot be read: a link of user nobody" \
  "warning: $board/USERDOES.3: 1 activity file cannot be read, the first this one: a link of user nobody"
expect_shown $'1\tNo User OnLine\tReading mail'

finish_checks "planted links"
