#!/usr/bin/env bash
# Builds the suite and runs every test: the unit suites, the freestanding DOS compile
# check and the end-to-end tests in the release build, a minute of fuzzing shared among
# the fuzz targets, the unit suites again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the Windows programs' unit suites and end-to-end
# tests under wine (after the release build, whose programs read their files back).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/ensure_packages.sh
jobs=$(nproc)
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"
tests/fuzz/run.sh 60
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
ctest --preset windows -j "$jobs"
