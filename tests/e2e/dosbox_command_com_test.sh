#!/usr/bin/env bash
# DOS's own COMMAND.COM, in DOSBox, writes activity files with ECHO (one line, and a
# free node's activity with a fake name in two), under names it makes upper case, in
# code page 437; the POSIX monitor shows them beside the callers of the on-line list.
set -euo pipefail
source "$TAV_SOURCE/tests/e2e_lib/board.sh"
source "$TAV_SOURCE/tests/e2e_lib/dosbox.sh"
source "$TAV_SOURCE/tests/e2e_lib/tmux.sh"
source "$TAV_SOURCE/tests/e2e_lib/fail.sh"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# The on-line list: six nodes, callers on 3 and 6.
online_list "" "" $'J\x81rgen M\x81ller' "" "" "ANNA SCHMIDT" >"$dir/ONLINE.PRO"

printf '%s\r\n' \
  '@ECHO OFF' \
  'ECHO Reading the news> USERDOES.3' \
  'ECHO Playing chess> userdoes.5' \
  'ECHO MAX MUSTERMANN>> userdoes.5' \
  $'ECHO L\x84dt DOOM2.ZIP herunter> USERDOES.6' >"$dir/TEST.BAT"
LC_ALL=C dosbox_run "$dir" TEST.BAT 60
[ -e "$dir/USERDOES.5" ] || fail "DOS did not make USERDOES.5: $(ls "$dir")"

LANG=C.UTF-8 tmux_start "$TAV_BIN/tavlix --system-dir $dir"
tmux_wait_for '^ 3  Jürgen Müller +Reading the news$'
tmux_wait_for '^ 5  MAX MUSTERMANN +Playing chess$'
tmux_wait_for '^ 6  ANNA SCHMIDT +Lädt DOOM2.ZIP herunter$'
tmux_send Escape
[ "$(tmux_wait_exit)" = 0 ]
