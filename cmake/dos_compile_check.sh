#!/usr/bin/env bash
# Compiles every core source as the DOS build does: 16-bit real-mode code, no hosted
# library, no exceptions, no RTTI. Any error or warning fails the check.
set -euo pipefail
root=${1:-$(dirname "$0")/..}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0
count=0
for source in "$root"/core/*.cc "$root"/host/*.cc "$root"/monitor/*.cc "$root"/setter/*.cc "$root"/faketool/*.cc; do
  [ -e "$source" ] || continue
  case "$source" in *_test.cc) continue ;; esac
  count=$((count + 1))
  if ! g++ -std=c++20 -m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti \
      -mregparm=3 -fomit-frame-pointer -mpreferred-stack-boundary=2 \
      -Wall -Wextra -Werror -I "$root" -DTAV_VERSION=\"0\" -c "$source" -o "$out/$(basename "$source").o"; then
    echo "not freestanding: $source" >&2
    status=1
  fi
done
echo "compiled $count core sources for 16-bit DOS"
exit $status
