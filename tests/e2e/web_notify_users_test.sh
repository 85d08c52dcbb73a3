#!/usr/bin/env bash
# The notifications' secrets on a machine of several users: tavweb, run as nobody,
# takes a webhook's address only from a file of nobody's own that nobody else may
# read, or from a targets file that is such a file itself; another user's file, one
# others may read and a link are refused with their reason, before anything is sent.
set -euo pipefail
export LC_ALL=C.UTF-8
source "$TAV_SOURCE/tests/e2e_lib/as_nobody.sh" "to run tavweb as another user"
source "$TAV_SOURCE/tests/e2e_lib/fail.sh"
fail_details() { [ ! -f "$work/out" ] || cat "$work/out"; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir "$work/board" "$work/own"
printf '\0' >"$work/board/ONLINE.PRO"
chmod 755 "$work/board"
chmod 644 "$work/board/ONLINE.PRO"
chown nobody "$work/own"
# Nothing listens on port 1: a target that is taken is tried and answers nothing.
url=https://127.0.0.1:1/TOKEN
printf '%s\n' "$url" >"$work/root.hook"
chmod 600 "$work/root.hook"
printf '%s\n' "$url" >"$work/shared.hook"
chmod 644 "$work/shared.hook"
"${as_nobody[@]}" sh -c "printf '%s\n' '$url' >'$work/own/nobody.hook' && chmod 600 '$work/own/nobody.hook' &&
  ln -s '$work/own/nobody.hook' '$work/own/link.hook' &&
  printf 'json $url\n' >'$work/own/plain' && chmod 644 '$work/own/plain' &&
  printf 'json $url\n' >'$work/own/private' && chmod 600 '$work/own/private'"

# Runs tavweb as nobody with the targets file $1 and --notify-test; its status.
try_targets() {
  local status=0
  "${as_nobody[@]}" "$TAV_BIN/tavweb" --system-dir "$work/board" --notify "$1" --notify-test \
    >"$work/out" 2>&1 || status=$?
  echo "$status"
}
targets() {
  printf '%s\n' "$@" >"$work/own/targets"
  chown nobody "$work/own/targets"
  chmod 644 "$work/own/targets"
}

targets "discord @$work/root.hook"
[ "$(try_targets "$work/own/targets")" -eq 2 ] || fail "another user's file was not refused"
grep -q "cannot read $work/root.hook: Permission denied" "$work/out" ||
  fail "another user's file was refused for another reason"

targets "discord @$work/shared.hook"
[ "$(try_targets "$work/own/targets")" -eq 2 ] || fail "a file others may read was not refused"
grep -q "others may read $work/shared.hook" "$work/out" ||
  fail "a file others may read was refused for another reason"

targets "discord @link.hook"
[ "$(try_targets "$work/own/targets")" -eq 2 ] || fail "a link was not refused"
grep -q "$work/own/link.hook is a symbolic link" "$work/out" ||
  fail "a link was refused for another reason"

[ "$(try_targets "$work/own/plain")" -eq 2 ] ||
  fail "an address in a targets file others may read was not refused"
grep -q "plain:1: a webhook address written here, where others may read it" "$work/out" ||
  fail "an address in a targets file others may read was refused for another reason"

# Its own private files are taken: the test message is tried, and nothing answers.
targets "discord @nobody.hook" "slack @$work/own/nobody.hook"
[ "$(try_targets "$work/own/targets")" -eq 1 ] || fail "the own private files were not tried"
[ "$(grep -c 'https://127.0.0.1:1/…: no answer: ' "$work/out")" -eq 2 ] ||
  fail "not both targets were tried"
[ "$(try_targets "$work/own/private")" -eq 1 ] || fail "the own private targets file was not tried"
! grep -q TOKEN "$work/out" || fail "the token was shown"
echo "web notification users test passed"
