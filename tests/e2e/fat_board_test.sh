#!/usr/bin/env bash
# The suite on a board kept on a FAT file system, as a DOS board's drive is: an image
# made by mkfs.fat and mounted through FUSE (fusefat), where chmod, chown and symlinks
# fail and names keep the case they were made in. tavfake and tavset write and rewrite
# activity files there, leave no temporary behind, and the monitor reads the board,
# its settings file in upper case as DOS writes it. Skipped where FUSE cannot mount.
source "$TAV_SOURCE/tests/e2e_lib/writer_checks.sh"
export PATH="$PATH:/usr/sbin:/sbin"  # where mkfs.fat is

image="$work/board.img"
board="$work/fat"
mkdir "$board"
if ! command -v mkfs.fat >/dev/null || ! command -v fusefat >/dev/null ||
  ! mkfs.fat -C "$image" 2048 >/dev/null 2>&1 ||
  ! fusefat -o rw+ "$image" "$board" >/dev/null 2>&1; then
  echo "skipped: cannot mount a FAT image through FUSE here"
  exit 77
fi
mounted=$board

# Node 1 with a caller, node 2 free: two 64-byte records, copied in one write (fusefat
# refuses an append).
{ printf 'Anna Berger'; head -c 117 /dev/zero; } >"$work/ONLINE.PRO"
cp "$work/ONLINE.PRO" "$board/ONLINE.PRO"
printf 'HIDEUSER=anna berger\r\nHIDENAME=Gast\r\n' >"$board/TAVLIX.INI"
chmod 600 "$board/TAVLIX.INI" 2>/dev/null && fail "chmod works here: not the file system meant"

LC_ALL=C.UTF-8 PROBOARD="$board" tavfake 2 "Jürgen" "Wartet" >"$work/out" 2>&1 ||
  fail "tavfake on FAT: $(cat "$work/out")"
for words in "Liest Post" "Lädt Datei" "Schreibt eine Nachricht"; do
  LC_ALL=C.UTF-8 tavset --system-dir "$board" --node 1 $words >"$work/out" 2>&1 ||
    fail "tavset \"$words\" on FAT: $(cat "$work/out")"
done
[ "$(cat "$board/USERDOES.1")" = $'Schreibt eine Nachricht\r' ] ||
  fail "node 1's file: $(cat -A "$board/USERDOES.1")"
[ "$(cat "$board/USERDOES.2")" = $'Wartet\r\nJ\x81rgen\r' ] ||
  fail "node 2's file: $(cat -A "$board/USERDOES.2")"
listing=$(ls -A "$board" | tr '\n' ' ')
[ "$listing" = "ONLINE.PRO TAVLIX.INI USERDOES.1 USERDOES.2 " ] ||
  fail "the board holds more than its files: $listing"

LC_ALL=C.UTF-8 tavlix --system-dir "$board" --once >"$work/once" 2>&1 ||
  fail "tavlix --once on FAT: $(cat "$work/once")"
expected=$'1\tGast\tSchreibt eine Nachricht\n2\tJürgen\tWartet'
[ "$(cat "$work/once")" = "$expected" ] || fail "the board as read on FAT: $(cat "$work/once")"

umount "$board" && mounted=""
finish_checks "the board on FAT"
