#!/usr/bin/env bash
# Checks that every #include "..." of the tree runs down the layers that
# docs/code_map.md states: a folder includes only itself and the folders beneath it,
# no platform includes another, and nothing beneath platform/ (but the POSIX
# programs demo/ and bench/) names one. Test suites and their support (*_test.cc,
# *_test_support.cc, tests/) may also include tests/. Outside platform/, a #if asks
# only about the build's mode (the freestanding DOS build, a sanitizer build), never
# about a platform: what differs between platforms goes behind their interface or
# into a per-system source the build picks. Prints each include and each #if that
# runs against these rules and fails when there is one.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# What each folder may include besides itself.
declare -A beneath=(
  [core]=""
  [host]="core"
  [monitor]="core host"
  [setter]="core host monitor"
  [faketool]="core host monitor"
  [outside]="core host monitor"
  [history]="core host monitor outside"
  [web]="core host monitor outside history"
  [hosted]="core host monitor setter faketool outside history web"
  [demo]="core host monitor setter faketool outside history web hosted platform/posix"
  [platform/posix]="core host monitor setter faketool outside history web hosted"
  [platform/windows]="core host monitor setter faketool outside history web hosted"
  [platform/dos]="core host monitor setter faketool"
  [tests]="core host monitor setter faketool outside history web hosted demo"
  [bench]="core host monitor setter faketool outside history web hosted demo platform/posix tests"
)

# The layer of a path: its folder, or platform/<name>.
layer_of() {
  case "$1" in
    platform/*) echo "$1" | cut -d/ -f1-2 ;;
    *) echo "${1%%/*}" ;;
  esac
}

# What a #if outside platform/ may ask about: the build's modes, not a platform.
build_modes=" __STDC_HOSTED__ __SANITIZE_ADDRESS__ "

# Prints each #if, #ifdef, #ifndef or #elif of file $1 that asks about anything but
# the build's modes.
platform_conditions() {
  local line condition name
  while IFS=: read -r line condition; do
    condition=${condition%%//*}
    for name in $(grep -oE '[A-Za-z_][A-Za-z0-9_]*' <<<"$condition"); do
      case "$name" in if | ifdef | ifndef | elif | defined) continue ;; esac
      if [[ "$build_modes" != *" $name "* ]]; then
        echo "$1:$line: #if on $name outside platform/: a platform's difference goes behind the platform interface"
      fi
    done
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif)\b' "$1" |
           sed -E 's/^([0-9]+):[[:space:]]*#[[:space:]]*/\1:/')
}

faults=0
while IFS= read -r file; do
  from=$(layer_of "$file")
  [ -n "${beneath[$from]+set}" ] || continue
  if [[ "$from" != platform/* ]]; then
    found=$(platform_conditions "$file")
    if [ -n "$found" ]; then
      echo "$found"
      faults=$((faults + $(wc -l <<<"$found")))
    fi
  fi
  allowed=" $from ${beneath[$from]} "
  case "$file" in
    *_test.cc | *_test_support.cc | tests/*) allowed+="tests " ;;
  esac
  while IFS=: read -r line included; do
    [[ "$included" == */* ]] || continue  # a system or library header
    to=$(layer_of "$included")
    [ -n "${beneath[$to]+set}" ] || continue
    if [[ "$allowed" != *" $to "* ]]; then
      echo "$file:$line: includes $included, against the layers ($from does not include $to)"
      faults=$((faults + 1))
    fi
  done < <(grep -noE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^"]+"' "$file" |
           sed -E 's/^([0-9]+):.*"([^"]+)"$/\1:\2/')
done < <(find "${!beneath[@]}" \( -name '*.h' -o -name '*.cc' -o -name '*.c' \) -type f 2>/dev/null |
         sort)

if [ "$faults" -ne 0 ]; then
  echo "$faults include(s) or #if(s) against the layers of docs/code_map.md"
  exit 1
fi
echo "every include runs down the layers, and no #if outside platform/ asks about a platform"
