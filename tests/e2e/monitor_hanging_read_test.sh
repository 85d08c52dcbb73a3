#!/usr/bin/env bash
# tavlix beside a log file whose reads hang, as on a dead network share (a FUSE file
# system of the test's own): Enter still ends the run while a refresh is stuck in the
# read, and the terminal is given back as on every way out (its settings, the cursor
# shown). The kernel holds a process whose read went to a FUSE file system until the
# file system answers (a hard network mount lets it go at once), so the process is
# seen ending (its other thread gone, the terminal back) and is gone once the share
# answers again. Skipped where no FUSE file system can be mounted (not root, no
# /dev/fuse, a container without the right to mount).
set -euo pipefail
export LC_ALL=C.UTF-8
source "$TAV_SOURCE/tests/e2e_lib/board.sh"
source "$TAV_SOURCE/tests/e2e_lib/hanging_share.sh"
source "$TAV_SOURCE/tests/e2e_lib/tmux.sh"
source "$TAV_SOURCE/tests/e2e_lib/fail.sh"
source "$TAV_SOURCE/tests/e2e_lib/wait.sh"

cleanup() {
  hanging_share_unmount
  [ -z "${work:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
hanging_share_board

tmux_start "echo \$\$ >'$work/pid'; exec '$TAV_BIN/tavlix' --system-dir '$board' --config-dir '$board'"
tmux_wait_for "Online with a caller"
pid=$(cat "$work/pid")
pane_tty=$(tmux_cmd display-message -p -t "$TMUX_PANE_TARGET" '#{pane_tty}')
stty -F "$pane_tty" -a | grep -q -- '-icanon' || fail "tavlix is not in raw mode"

# The share stops answering: the next DELAY refresh hangs in its read of the log.
touch "$flag"
# The monitor's thread waits in the kernel for the FUSE file system's answer.
hung() { grep -q request_wait_answer "/proc/$pid/wchan"; }
wait_until hung || fail "the refresh never hung in the read"

tmux_send Enter
# The terminal is given back (cooked, the cursor shown) and only the hung thread is left.
given_back() {
  stty -F "$pane_tty" -a | grep -q -- ' icanon' &&
    [ "$(tmux_cmd display-message -p -t "$TMUX_PANE_TARGET" '#{cursor_flag}')" = 1 ] &&
    grep -q '^Threads:[[:space:]]*1$' "/proc/$pid/status"
}
wait_until given_back ||
  fail "Enter did not end tavlix while a read hangs: $(stty -F "$pane_tty" -a | head -4); $(grep -E '^(State|Threads)' "/proc/$pid/status")"
hung || fail "the read no longer hung, so nothing was shown"

rm -f "$flag"
status=$(tmux_wait_exit 10)
[ "$status" -eq 0 ] || fail "tavlix ended with status $status"
echo "monitor hanging read test passed"
