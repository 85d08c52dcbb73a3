# Checks that go on after a failure, for a script that tries many cases and reports
# every one that fails rather than the first: each failure is counted and said, and
# the script ends with finish_checks.
#
# Use (bash):
#   source "$TAV_SOURCE/tests/e2e_lib/go_on_checks.sh"
#   fail MESSAGE...      says "FAIL: MESSAGE" on standard error, counts it and returns
#                        0, so that the script goes on (also under set -e)
#   finish_checks WHAT   ends the script: 1 after any failure (with their count), else
#                        0 after saying that WHAT passed

failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

finish_checks() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures failures" >&2
    exit 1
  fi
  echo "$1: all checks passed"
  exit 0
}
