#!/usr/bin/env bash
# Builds the suite and runs every test: the unit suites, the freestanding DOS compile
# check and the end-to-end tests in the release build, a minute of fuzzing shared among
# the fuzz targets, the unit suites again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the Windows programs' unit suites and end-to-end
# tests under wine (after the release build, whose programs read their files back).
# It fails, too, when a process of its run is left at the end (a tmux server, a tavweb,
# a DOSBox, a Chromium, wine), whether the run passed, failed or was stopped half-way;
# such processes are named and ended.
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/e2e/lib/run_processes.sh
run=$(cat /proc/sys/kernel/random/uuid)
export TAV_TEST_RUN=$run
end_of_run() {
  local status=$?
  trap - EXIT INT TERM
  # A child still running (ctest after a stop) ends first; it ends its tests.
  kill -TERM $(jobs -p) 2>/dev/null || true
  wait
  export -n TAV_TEST_RUN
  run_leftovers "$run" || [ "$status" -ne 0 ] || status=1
  exit "$status"
}
trap end_of_run EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# Each step is a job the script waits for, so that a stop reaches the traps at once
# rather than after the step; env gives the job back the Ctrl-C that bash takes from jobs.
step() {
  env --default-signal=INT,QUIT "$@" &
  wait $!
}
step scripts/ensure_packages.sh
jobs=$(nproc)
step cmake --preset default >/dev/null
step cmake --build --preset default -j "$jobs"
step ctest --preset default -j "$jobs"
step tests/fuzz/run.sh 60
step cmake --preset sanitize >/dev/null
step cmake --build --preset sanitize -j "$jobs"
step ctest --preset sanitize -j "$jobs"
step cmake --preset windows >/dev/null
step cmake --build --preset windows -j "$jobs"
step ctest --preset windows -j "$jobs"
