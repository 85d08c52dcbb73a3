#!/usr/bin/env bash
# Builds the suite and runs every test: the unit suites, the freestanding DOS compile
# check and the end-to-end tests in the release build, a minute of fuzzing shared among
# the fuzz targets, the unit suites again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the Windows programs' unit suites and end-to-end
# tests under wine (after the release build, whose programs read their files back).
# It fails, too, when a process of its run is left at the end (a tmux server, a tavweb,
# a DOSBox, a Chromium, wine), whether the run passed, failed or was stopped half-way;
# such processes are named and ended. Its last line sums up the whole run: the tests of
# every ctest run and the fuzzing, "N passed, N failed", and the step it stopped at.
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/e2e_lib/run_processes.sh
run=$(cat /proc/sys/kernel/random/uuid)
export TAV_TEST_RUN=$run
# Each ctest run leaves its results here as JUnit XML, the fuzzing a line of its own.
results=$(mktemp -d)
current_step=""
# The line that sums up the run: the results of every ctest run and of the fuzzing.
summary() {
  local status=$1 passed=0 failed=0 skipped=0 tests failures skips file
  for file in "$results"/*.xml; do
    [ -e "$file" ] || continue
    tests=$(grep -m1 -o 'tests="[0-9]*"' "$file" | tr -dc 0-9)
    failures=$(grep -m1 -o 'failures="[0-9]*"' "$file" | tr -dc 0-9)
    skips=$(grep -m1 -o 'skipped="[0-9]*"' "$file" | tr -dc 0-9)
    passed=$((passed + tests - failures - skips))
    failed=$((failed + failures))
    skipped=$((skipped + skips))
  done
  if [ -e "$results/fuzz" ]; then
    if [ "$(cat "$results/fuzz")" = 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
  fi
  local line="test.sh: $passed passed, $failed failed, $skipped skipped"
  if [ "$status" -ne 0 ]; then
    line+="; stopped at: $current_step (status $status)"
  fi
  echo "$line"
}
end_of_run() {
  local status=$?
  trap - EXIT INT TERM
  # A child still running (ctest after a stop) ends first; it ends its tests.
  kill -TERM $(jobs -p) 2>/dev/null || true
  wait
  export -n TAV_TEST_RUN
  run_leftovers "$run" || [ "$status" -ne 0 ] || status=1
  summary "$status"
  rm -rf "$results"
  exit "$status"
}
trap end_of_run EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# Each step is a job the script waits for, so that a stop reaches the traps at once
# rather than after the step; env gives the job back the Ctrl-C that bash takes from jobs.
step() {
  current_step="$*"
  env --default-signal=INT,QUIT "$@" &
  wait $!
}
# ctest for preset $1, its results kept for the summary.
test_step() {
  step ctest --preset "$1" -j "$jobs" --output-junit "$results/$1.xml"
}
# The fuzzing, its result kept for the summary.
fuzz_step() {
  local status=0
  step tests/fuzz/run.sh 60 || status=$?
  echo "$status" >"$results/fuzz"
  return "$status"
}
step scripts/ensure_packages.sh
jobs=$(nproc)
step cmake --preset default >/dev/null
step cmake --build --preset default -j "$jobs"
test_step default
fuzz_step
step cmake --preset sanitize >/dev/null
step cmake --build --preset sanitize -j "$jobs"
test_step sanitize
step cmake --preset windows >/dev/null
step cmake --build --preset windows -j "$jobs"
test_step windows
