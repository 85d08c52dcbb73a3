#!/usr/bin/env bash
# `cmake --install --strip`, as the README says, into a fresh prefix: every program is
# there without debug information and answers --help, and every manual page renders
# without a warning, tavlix's with every key of tavlix.ini.
set -euo pipefail
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$(dirname "$TAV_BIN")" --strip --prefix "$prefix" >/dev/null

for program in tavlix tavset tavfake tavsim tavweb; do
  [ -x "$prefix/bin/$program" ] || { echo "$program is not installed"; exit 1; }
  # Outputs are read whole before grep -q looks at them: a grep that stops at the
  # first match would end the writer by SIGPIPE, and pipefail would take that for a
  # failure.
  sections=$(readelf -S "$prefix/bin/$program")
  ! grep -q '\.debug_' <<<"$sections" || {
    echo "$program is installed with debug information"
    exit 1
  }
  help=$("$prefix/bin/$program" --help) || { echo "$program --help failed"; exit 1; }
  [ -n "$help" ] || { echo "$program --help says nothing"; exit 1; }

  page=$prefix/share/man/man1/$program.1
  [ -f "$page" ] || { echo "no manual page for $program"; exit 1; }
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "$program.1: $warnings"; exit 1; }
  rendered=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
  grep -q "^NAME" <<<"$rendered" || { echo "$program.1 renders no NAME"; exit 1; }
  grep -Eq "^ +$program +- " <<<"$rendered" || {
    echo "$program.1 does not name $program"
    exit 1
  }
done

[ -f "$prefix/share/doc/tavlix/examples/TAVLIX.INI" ] || { echo "the starter settings file is not installed"; exit 1; }

# The tags of the page's key lists: the lines indented by exactly one step.
tags=$(MANWIDTH=80 man -l "$prefix/share/man/man1/tavlix.1" 2>/dev/null | grep -E '^ {7}[A-Z]')
for key in LINES VISIBLE DELAY TIMEX TIMEY TIMECOLOR HIDEUSER HIDENAME HIDEACTI LOGNAME \
  LOGFILE LOGSIZE LOGDEFAULT LOGKEY LOGMSG NODEX NODEY NODECOLOR NAMEX NAMEY NAMECOLOR \
  NAMELENGTH ACTIX ACTIY ACTICOLOR ACTILENGTH; do
  grep -Eq "(^| )$key(n)?(=|,|$)" <<<"$tags" || { echo "tavlix.1 lacks the key $key"; exit 1; }
done
