# The writers' reliability checks share these: a scratch directory, the checks that go
# on after a failure (go_on_checks.sh: fail, finish_checks) and the give-up check.
# A script sources this file and ends with finish_checks.
#
#   expect_give_up NAME DIR COMMAND   COMMAND ends with status 2, shows the give-up
#                                     message, and DIR holds what it held before
set -uo pipefail
export LC_ALL=C
export PATH="$TAV_BIN:$PATH"
work=$(mktemp -d)
chmod 755 "$work"
mounted=""
cleanup() {
  [ -n "$mounted" ] && umount "$mounted" 2>/dev/null
  chmod -R u+w "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
source "$TAV_SOURCE/tests/e2e_lib/go_on_checks.sh"

# expect_give_up NAME DIR COMMAND...: COMMAND ends with status 2 and DIR holds
# afterwards exactly what it held before.
expect_give_up() {
  local name=$1 dir=$2
  shift 2
  local before after status
  before=$(ls -la --time-style=+ "$dir" | sort; cat "$dir"/USERDOES.* 2>/dev/null)
  "$@" >"$work/out" 2>&1
  status=$?
  after=$(ls -la --time-style=+ "$dir" | sort; cat "$dir"/USERDOES.* 2>/dev/null)
  [ "$status" = 2 ] || fail "$name: status $status, not 2 ($(cat "$work/out"))"
  grep -q 'hler bei der Datei' "$work/out" || fail "$name: no give-up message"
  [ "$before" = "$after" ] || fail "$name: the directory changed"
}
