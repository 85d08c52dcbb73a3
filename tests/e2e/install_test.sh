#!/usr/bin/env bash
# `cmake --install --strip`, as the README says, into a fresh prefix: every program is
# there without debug information and answers --help, and every manual page renders
# without a warning, tavlix's with every key of tavlix.ini.
set -euo pipefail
source "$TAV_SOURCE/tests/e2e_lib/fail.sh"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$(dirname "$TAV_BIN")" --strip --prefix "$prefix" >/dev/null

for program in tavlix tavset tavfake tavsim tavweb; do
  [ -x "$prefix/bin/$program" ] || fail "$program is not installed"
  # Outputs are read whole before grep -q looks at them: a grep that stops at the
  # first match would end the writer by SIGPIPE, and pipefail would take that for a
  # failure.
  sections=$(readelf -S "$prefix/bin/$program")
  ! grep -q '\.debug_' <<<"$sections" || fail "$program is installed with debug information"
  help=$("$prefix/bin/$program" --help) || fail "$program --help failed"
  [ -n "$help" ] || fail "$program --help says nothing"

  page=$prefix/share/man/man1/$program.1
  [ -f "$page" ] || fail "no manual page for $program"
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$program.1: $warnings"
  rendered=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
  grep -q "^NAME" <<<"$rendered" || fail "$program.1 renders no NAME"
  grep -Eq "^ +$program +- " <<<"$rendered" || fail "$program.1 does not name $program"
done

[ -f "$prefix/share/doc/tavlix/examples/TAVLIX.INI" ] || fail "the starter settings file is not installed"

# The tags of the page's key lists: the lines indented by exactly one step.
tags=$(MANWIDTH=80 man -l "$prefix/share/man/man1/tavlix.1" 2>/dev/null | grep -E '^ {7}[A-Z]')
for key in LINES VISIBLE DELAY TIMEX TIMEY TIMECOLOR HIDEUSER HIDENAME HIDEACTI LOGNAME \
  LOGFILE LOGSIZE LOGDEFAULT LOGKEY LOGMSG NODEX NODEY NODECOLOR NAMEX NAMEY NAMECOLOR \
  NAMELENGTH ACTIX ACTIY ACTICOLOR ACTILENGTH; do
  grep -Eq "(^| )$key(n)?(=|,|$)" <<<"$tags" || fail "tavlix.1 lacks the key $key"
done
