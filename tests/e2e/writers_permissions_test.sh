#!/usr/bin/env bash
# tavset and tavfake on boards as a sysop finds them, run as root and as the user
# nobody, each case on a fresh directory: a read-only file, a writable file in a
# closed directory, another user's file, a file in another group, a symlink to a
# setuid program, a hard-linked file, a file system whose chmod and chown fail (an
# LD_PRELOAD shim answering ENOSYS, EPERM or ENOTSUP) or report success and change
# nothing, one whose rename fails (EXDEV) and the temporaries of a killed writer. For every case the exit status, the file's bytes, owner, group, mode and
# type are compared, and the way the write took is told by the file's inode: a new
# one for the atomic rename, the old one for a rewrite in place (or for a refusal,
# which leaves the old bytes and names the system's reason on stderr).
set -uo pipefail
export LC_ALL=C
export PATH="$TAV_BIN:$PATH"
source "$TAV_SOURCE/tests/e2e_lib/as_nobody.sh" "to give files to other users"
source "$TAV_SOURCE/tests/e2e_lib/go_on_checks.sh"
shim=$TAV_TEST_HELPERS/libtav_faulty_fs_shim.so
[ -r "$shim" ] || { fail "no shim at $shim"; finish_checks "the writers on real file systems"; }
umask 022
work=$(mktemp -d)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
old=$'Alt, und l\x84nger als das Neue\r\nAlter Name\r\n'

# Each setup runs as root in the board directory D, for the writer ME (user:group).
setup_plain() { printf '%s' "$old" >"$D/USERDOES.3" && chown "$ME" "$D/USERDOES.3" && chmod "$1" "$D/USERDOES.3"; }
setup_read_only() { setup_plain 444; }
setup_closed_directory() { setup_plain 644 && chmod 555 "$D"; }
setup_other_owner() { setup_plain 646 && chown daemon:daemon "$D/USERDOES.3" && chmod 777 "$D"; }
setup_symlink() {
  printf 'a setuid program' >"$D/../program" && chmod 4755 "$D/../program"
  ln -s ../program "$D/USERDOES.3"
}
setup_other_group() { setup_plain 640 && chgrp daemon "$D/USERDOES.3"; }
setup_hard_link() { setup_plain 640 && ln "$D/USERDOES.3" "$D/LINK"; }
setup_no_file() { :; }
setup_leftovers() {
  setup_plain 644
  printf 'half' >"$D/.USERDOES.3.tav-2"
  touch -d '2 minutes ago' "$D/.USERDOES.3.tav-2"
  printf 'at work' >"$D/.USERDOES.3.tav-0"
  chown "$ME" "$D"/.USERDOES.*
}

# name | setup | shim errno (- none; rename:E for a rename failing with E) | owner (me: the writer's user and group; me:G the
# writer's user and group G) | mode | as nobody | as root
# The last two columns are the way each user's write must take: atomic, in-place or
# refused (status 2, the old bytes kept).
cases=(
  "read-only file|read_only|-|me|444|refused|atomic"
  "writable file in a closed directory|closed_directory|-|me|644|in-place|atomic"
  "file of another user|other_owner|-|daemon:daemon|646|in-place|atomic"
  "own file in a group the writer is not in|other_group|-|me:daemon|640|in-place|atomic"
  "symlink to a setuid program|symlink|-|me|644|atomic|atomic"
  "hard-linked file|hard_link|-|me|640|in-place|in-place"
  "chmod fails with ENOSYS|plain_640|ENOSYS|me|640|in-place|in-place"
  "chmod fails with EPERM|plain_640|EPERM|me|640|in-place|in-place"
  "chmod fails with ENOTSUP|plain_640|ENOTSUP|me|640|in-place|in-place"
  "another user's file, chown fails with EPERM|other_owner|EPERM|daemon:daemon|646|in-place|in-place"
  "chmod reports success, changes nothing|plain_640|LIE|me|640|in-place|in-place"
  "another user's file, chown lies too|other_owner|LIE|daemon:daemon|646|in-place|in-place"
  "no file yet, chmod fails|no_file|ENOSYS|me|644|atomic|atomic"
  "rename fails with EXDEV|plain_644|rename:EXDEV|me|644|refused|refused"
  "killed writer's temporaries|leftovers|-|me|644|atomic|atomic"
)
setup_plain_640() { setup_plain 640; }
setup_plain_644() { setup_plain 644; }

# run_case NAME SETUP ERRNO OWNER MODE WAY USER PROGRAM
run_case() {
  local name=$1 setup=$2 errno=$3 owner=$4 mode=$5 way=$6 user=$7 program=$8
  local case_dir
  case_dir=$(mktemp -d "$work/case.XXXX")
  chmod 755 "$case_dir"
  D=$case_dir/board
  mkdir "$D"
  local run=() me=root:root
  if [ "$user" = nobody ]; then
    run=("${as_nobody[@]}")
    me=nobody:nogroup
  fi
  ME=$me
  chown "$me" "$D"
  "setup_$setup"
  [ "$owner" = me ] && owner=$me
  owner=${owner/#me:/${me%%:*}:}
  local inode_before
  inode_before=$(stat -c %i "$D/USERDOES.3" 2>/dev/null || echo none)
  local preload=()
  case $errno in
    -) ;;
    rename:*) preload=(LD_PRELOAD="$shim" TAV_SHIM_RENAME="${errno#rename:}") ;;
    *) preload=(LD_PRELOAD="$shim" TAV_SHIM_ERRNO="$errno") ;;
  esac
  local new status
  if [ "$program" = tavset ]; then
    new=$'Lesen\r\n'
    "${run[@]}" env "${preload[@]}" "$TAV_BIN/tavset" --system-dir "$D" --node 3 Lesen \
      >"$case_dir/out" 2>&1
    status=$?
  else
    new=$'Lesen\r\nGast\r\n'
    "${run[@]}" env "${preload[@]}" PROBOARD="$D" "$TAV_BIN/tavfake" 3 Gast Lesen \
      >"$case_dir/out" 2>&1
    status=$?
  fi
  chmod u+w "$D"

  local why="" want_status=0 want_bytes=$new taken
  if [ "$way" = refused ]; then
    want_status=2
    want_bytes=$old
  fi
  [ "$status" = "$want_status" ] || why+=" status $status, not $want_status ($(tr -d '\a' <"$case_dir/out"));"
  # A refusal says why, in the system's words, beside the give-up message.
  if [ "$way" = refused ] &&
    ! grep -qE "^$program: cannot write \"$D/USERDOES.3\": (Permission denied|Invalid cross-device link)\$" \
      "$case_dir/out"; then
    why+=" no reason on stderr ($(tr -d '\a' <"$case_dir/out"));"
  fi
  [ "$(od -An -tx1 "$D/USERDOES.3" 2>&1)" = "$(printf '%s' "$want_bytes" | od -An -tx1)" ] ||
    why+=" bytes [$(od -An -c "$D/USERDOES.3" 2>&1 | tr -s ' \n' ' ')];"
  local is
  is=$(stat -c '%U:%G %a %F' "$D/USERDOES.3" 2>&1)
  [ "$is" = "$owner $mode regular file" ] || why+=" is [$is], not [$owner $mode regular file];"
  if [ "$(stat -c %i "$D/USERDOES.3" 2>/dev/null)" = "$inode_before" ]; then
    taken=in-place
    [ "$status" = 0 ] || taken=refused
  else
    taken=atomic
  fi
  [ "$taken" = "$way" ] || why+=" the write took the $taken way, not $way;"

  local names want_names=USERDOES.3
  names=$(ls -A "$D" | tr '\n' ' ')
  case $setup in
    hard_link)
      want_names="LINK USERDOES.3"
      cmp -s "$D/LINK" "$D/USERDOES.3" || why+=" the other link holds other bytes;"
      ;;
    symlink)
      [ "$(cat "$case_dir/program") $(stat -c %a "$case_dir/program")" = "a setuid program 4755" ] ||
        why+=" the link's target changed;"
      ;;
    leftovers) want_names=".USERDOES.3.tav-0 USERDOES.3" ;;
  esac
  [ "$names" = "$want_names " ] || why+=" the directory holds [$names];"

  printf '%-44s %-6s %-7s %s\n' "$name" "$user" "$program" "$taken"
  [ -z "$why" ] || fail "$name, as $user, $program:$why"
}

for entry in "${cases[@]}"; do
  IFS='|' read -r name setup errno owner mode as_nobody_way as_root_way <<<"$entry"
  for program in tavset tavfake; do
    run_case "$name" "$setup" "$errno" "$owner" "$mode" "$as_nobody_way" nobody "$program"
    run_case "$name" "$setup" "$errno" "$owner" "$mode" "$as_root_way" root "$program"
  done
done

finish_checks "the writers on real file systems"
