# Waits in the end-to-end scripts for what another process does in its own time: a
# file that fills, a line in a program's output, a server that answers, a process
# that ends.
#
# Use (bash):
#   source "$TAV_SOURCE/tests/e2e_lib/wait.sh"
#   wait_until [-s SECONDS] COMMAND [ARGUMENT...]
#       runs COMMAND (a program or a shell function, in this shell, so that a function
#       may set the script's variables) every 50 ms until it succeeds, and returns 0
#       then; returns 1 when it has not succeeded within SECONDS (default
#       $WAIT_SECONDS, else 60), after saying on stderr what it waited for
#
# The bound only ends a wait that would never end: a busy two-core machine may take
# many seconds for what takes milliseconds on a quiet one, so it is generous, and no
# script takes it for a measure of speed. SECONDS counts whole seconds, so the
# deadline is one more: a bound of N seconds is never less than N.

wait_until() {
  local seconds=${WAIT_SECONDS:-60}
  if [ "${1:-}" = -s ]; then
    seconds=$2
    shift 2
  fi
  local deadline=$((SECONDS + seconds + 1))
  while :; do
    if "$@"; then
      return 0
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "wait_until: gave up after ${seconds}s waiting for: $*" >&2
      return 1
    fi
    sleep 0.05
  done
}
