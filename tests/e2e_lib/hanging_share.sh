# A share whose reads hang, for the end-to-end tests of a reader that must not stall
# on a dead network share: the FUSE file system of tests/e2e_helpers/hanging_reads_fs.c.
#
# Use (bash), after board.sh:
#   source "$TAV_SOURCE/tests/e2e_lib/hanging_share.sh"   skips the script (77) where
#                                                    no FUSE file system can be mounted
#                                                    (not root, no /dev/fuse, no
#                                                    fusermount3 or helper)
#   hanging_share_mount DIR          mounts it at DIR/share, whose node.log has the bytes
#                                    of DIR/node.log at each read; every read waits while
#                                    DIR/hang exists. Skips (77) when the mount fails
#   hanging_share_unmount            lets every read go and unmounts (for a cleanup trap)
#   hanging_share_board              the tests' board beside such a share, in a new
#                                    directory: sets work, board (node 1 Anna "Reading
#                                    mail", node 2 free, its activity from LOGFILE2,
#                                    share/node.log, DELAY 200), share and flag (the
#                                    file that makes the reads hang); mounts the share

hanging_share_helper="$TAV_TEST_HELPERS/hanging_reads_fs"
if [ "$(id -u)" -ne 0 ] || [ ! -c /dev/fuse ] || [ ! -x "$hanging_share_helper" ] ||
  ! command -v fusermount3 >/dev/null; then
  echo "SKIP: a FUSE file system cannot be mounted here (root, /dev/fuse, fusermount3 and the helper are needed)"
  exit 77
fi
source "$(dirname "${BASH_SOURCE[0]}")/wait.sh"
hanging_share_dir=""
hanging_share_pid=""

# Whether the share's mount is there or its helper has given up.
hanging_share_settled() {
  [ -e "$hanging_share_dir/share/node.log" ] || ! kill -0 "$hanging_share_pid" 2>/dev/null
}

hanging_share_mount() {
  hanging_share_dir=$1
  local share="$1/share"
  mkdir -p "$share"
  "$hanging_share_helper" "$share" "$1/node.log" "$1/hang" >"$1/fs.out" 2>&1 &
  hanging_share_pid=$!
  wait_until hanging_share_settled || true
  if [ ! -e "$share/node.log" ]; then
    echo "SKIP: the FUSE file system did not mount here: $(cat "$1/fs.out")"
    exit 77
  fi
}

hanging_share_unmount() {
  [ -n "$hanging_share_dir" ] || return 0
  rm -f "$hanging_share_dir/hang"
  fusermount3 -u "$hanging_share_dir/share" 2>/dev/null || true
  if [ -n "$hanging_share_pid" ]; then
    kill "$hanging_share_pid" 2>/dev/null || true
    wait "$hanging_share_pid" || true
  fi
  hanging_share_dir=""
  hanging_share_pid=""
}

hanging_share_board() {
  work=$(mktemp -d)
  board="$work/board"
  share="$work/share"
  flag="$work/hang"
  mkdir "$board"
  printf '12:00 Mailer: connect\r\n' >"$work/node.log"
  hanging_share_mount "$work"
  online_list "Anna" "" >"$board/ONLINE.PRO"
  printf 'Reading mail\r\n' >"$board/USERDOES.1"
  printf 'LINES=2\r\nDELAY=200\r\nLOGNAME=No User OnLine\r\nLOGFILE2=%s\r\nLOGKEY1=connect\r\nLOGMSG1=Online with a caller\r\n' \
    "$share/node.log" >"$board/tavlix.ini"
}
