# How an end-to-end script fails: one message, what the script can show about the
# failure, and the end of the script.
#
# Use (bash):
#   source "$TAV_SOURCE/tests/e2e_lib/fail.sh"
#   fail MESSAGE...   says "FAIL: MESSAGE" on standard error, then what the script's
#                     own fail_details function shows there, when it defines one (the
#                     tmux pane, a server's output), and ends the script with 1

fail() {
  echo "FAIL: $*" >&2
  if declare -F fail_details >/dev/null; then
    fail_details >&2 || true
  fi
  exit 1
}
