#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehavior-
# Sanitizer) in their own build directory and runs each for a bounded time, starting
# from its committed seed corpus. Ends non-zero when a target crashes, leaks, hangs or
# exceeds its memory; the input that did it is kept under the build directory's
# artifacts/ and its name is printed.
#
#   tests/fuzz/run.sh [TOTAL_SECONDS [BUILD_DIR]]
#
# TOTAL_SECONDS (default 60) is shared out evenly among the targets, at least 5 each.
# Needs the Debian packages clang and libclang-rt-14-dev (or the libclang-rt-dev of
# the installed clang), cmake and ninja-build.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
total=${1:-60}
build=${2:-$here/../../build-fuzz}
if ! command -v clang++ >/dev/null; then
  echo "tests/fuzz/run.sh needs clang++: apt-get install clang libclang-rt-14-dev" >&2
  exit 1
fi
mkdir -p "$build"
build=$(cd "$build" && pwd)

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" >"$build/build.log" || { cat "$build/build.log" >&2; exit 1; }

mapfile -t targets < <(cd "$here" && ls ./*_fuzz.cc | sed 's|^\./||; s|\.cc$||')
seconds=$((total / ${#targets[@]}))
[ "$seconds" -ge 5 ] || seconds=5
mkdir -p "$build/artifacts"
status=0
for target in "${targets[@]}"; do
  seeds="$here/corpus/$target"
  work="$build/corpus/$target"
  mkdir -p "$seeds" "$work"
  log="$build/$target.log"
  # New inputs go to the work corpus, never into the committed seeds.
  if "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=4096 -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
      "$work" "$seeds" >"$log" 2>&1; then
    runs=$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    echo "fuzz $target: ${runs:-?} executions in ${seconds}s, no crash"
  else
    status=1
    echo "fuzz $target: FAILED; log $log" >&2
    grep -E 'ERROR|SUMMARY|Test unit written' "$log" >&2 || tail -20 "$log" >&2
  fi
done
exit $status
