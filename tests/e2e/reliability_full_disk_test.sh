#!/usr/bin/env bash
# tavset and tavfake on a full disk (a 64 KB tmpfs): each gives up with status 2 and
# leaves the old file whole and no temporary behind, and writes again once there is
# room. Skipped where a tmpfs cannot be mounted (not root, or in a container).
source "$TAV_SOURCE/tests/e2e_lib/writer_checks.sh"

# --- A full disk -------------------------------------------------------------------
full_board="$work/full"
mkdir "$full_board"
if ! mount -t tmpfs -o size=64k tmpfs "$full_board" 2>/dev/null; then
  echo "skipped: cannot mount a small tmpfs here"
  exit 77
fi
mounted=$full_board
printf 'Alt\r\nAlter Name\r\n' >"$full_board/USERDOES.3"
dd if=/dev/zero of="$full_board/filler" bs=4k status=none 2>/dev/null
expect_give_up "tavfake on a full disk" "$full_board" \
  env PROBOARD="$full_board" tavfake 3 Gast "Liest Nachrichten"
expect_give_up "tavset on a full disk" "$full_board" \
  tavset --system-dir "$full_board" --node 3 Lesen
rm "$full_board/filler"
PROBOARD="$full_board" tavfake 3 Gast Lesen >/dev/null ||
  fail "tavfake after the disk has room again"
[ "$(cat "$full_board/USERDOES.3")" = $'Lesen\r\nGast\r' ] ||
  fail "the file after the disk has room again"
umount "$full_board" && mounted=""

finish_checks "the writers on a full disk"
