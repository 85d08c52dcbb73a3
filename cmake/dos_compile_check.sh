#!/usr/bin/env bash
# Compiles every core source as the DOS build does: 16-bit real-mode code, no hosted
# library, no exceptions, no RTTI. Any error or warning fails the check.
# Use: dos_compile_check.sh ROOT FLAG... (the flags of cmake/dos_flags.cmake)
set -euo pipefail
root=$1
shift
[ "$#" -gt 0 ] || { echo "no DOS flags given (see cmake/dos_flags.cmake)" >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0
count=0
for source in "$root"/core/*.cc "$root"/host/*.cc "$root"/monitor/*.cc "$root"/setter/*.cc "$root"/faketool/*.cc; do
  [ -e "$source" ] || continue
  case "$source" in *_test.cc) continue ;; esac
  count=$((count + 1))
  if ! g++ "$@" -Werror -c "$source" -o "$out/$(basename "$source").o"; then
    echo "not freestanding: $source" >&2
    status=1
  fi
done
echo "compiled $count core sources for 16-bit DOS"
exit $status
