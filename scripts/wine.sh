#!/usr/bin/env bash
# Runs a Windows program under wine, quietly, in the suite's wine prefix: WINEPREFIX
# when set, else the one beside the Windows build. The prefix is made on first use
# (wine takes its time for that), so that every later run of the same test run finds
# it ready; the wineserver stays up between runs for a while by itself.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$here/build-windows/wine}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  # One maker at a time: parallel tests wait for the first one.
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      wineboot --init >/dev/null 2>&1 || true
      wineserver --wait || true
    fi
  ) 9>"$WINEPREFIX.lock"
fi
exec wine "$@"
