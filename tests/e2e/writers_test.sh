#!/usr/bin/env bash
# tavfake and tavset run through a shell on a fresh board directory per case: the
# exit status, the bytes on standard output and the bytes of the activity file are
# compared exactly (each against printf output). A case that must not write checks
# that the directory holds what it held before, unchanged.
set -uo pipefail
export PATH="$TAV_BIN:$PATH"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$TAV_SOURCE/tests/e2e_lib/go_on_checks.sh"

usage='Aufruf: tavfake <Node#> "<Fake-User-Name>" <Aktivit\x84t>\n'
usage_utf8='Aufruf: tavfake <Node#> "<Fake-User-Name>" <Aktivit\xc3\xa4t>\n'
no_board='Umgebungsvariable PROBOARD mu\xe1 gesetzt sein!\n'
no_board_utf8='Umgebungsvariable PROBOARD mu\xc3\x9f gesetzt sein!\n'

# The names and contents of the files in a directory, one line each.
snapshot() {
  (cd "$1" && for f in * .[!.]*; do
    [ -e "$f" ] && printf '%s %s\n' "$f" "$(od -An -tx1 "$f" 2>/dev/null | tr -d ' \n')"
  done) | sort
}

# check NAME SETUP COMMAND STATUS STDOUT FILE CONTENT
#   SETUP and COMMAND are shell text run with B set to the board directory (no
#   trailing "/"); STDOUT and CONTENT are printf %b texts; FILE "-" means nothing may
#   change, else FILE must hold CONTENT and be the only name the run added.
check() {
  local name=$1 setup=$2 command=$3 want_status=$4 want_out=$5 file=$6 content=$7
  local board="$work/board" status
  rm -rf "$board" && mkdir "$board"
  B=$board sh -c "$setup"
  local before
  before=$(snapshot "$board")
  B=$board sh -c "$command" >"$work/out" 2>"$work/err"
  status=$?
  local why=""
  [ "$status" -eq "$want_status" ] || why+=" status $status, wanted $want_status;"
  printf '%b' "${want_out//@B/$board}" >"$work/want_out"
  cmp -s "$work/out" "$work/want_out" ||
    why+=" stdout [$(od -An -c "$work/out" | tr -s ' ')] wanted [$(od -An -c "$work/want_out" | tr -s ' ')];"
  if [ "$file" = - ]; then
    [ "$(snapshot "$board")" = "$before" ] || why+=" the board changed;"
  else
    printf '%b' "$content" >"$work/want_file"
    cmp -s "$board/$file" "$work/want_file" ||
      why+=" $file holds [$(od -An -c "$board/$file" 2>&1 | tr -s ' ')];"
    local added
    added=$(comm -13 <(echo "$before" | cut -d' ' -f1) <(snapshot "$board" | cut -d' ' -f1))
    [ -z "$added" ] || [ "$added" = "$file" ] || why+=" added [$added];"
  fi
  [ -z "$why" ] || fail "$name:$why $(cat "$work/err")"
}

export LC_ALL=C
check "two arguments: usage with the tool's name" : \
  'PROBOARD=$B tavfake 3 Guest' 0 "$usage" - ''
check "usage names the tool as called" : \
  'PROBOARD=$B "$TAV_BIN/tavfake" 3' 0 "Aufruf: $TAV_BIN/tavfake <Node#> \"<Fake-User-Name>\" <Aktivit\\x84t>\\n" - ''
check "too few arguments and PROBOARD unset: only the usage" : \
  'unset PROBOARD; tavfake 3 Guest' 0 "$usage" - ''
check "PROBOARD unset" : \
  'unset PROBOARD; tavfake 3 Guest Reading' 1 "$no_board" - ''
check "PROBOARD empty" : \
  'PROBOARD= tavfake 3 Guest Reading' 1 "$no_board" - ''
# A system directory that is not there is a wrong call at once, nothing tried.
check "PROBOARD names no directory" : \
  'PROBOARD=$B/nope tavfake 3 Guest Reading' 1 '' - ''
check "tavset --system-dir names no directory" : \
  'tavset --system-dir "$B/nope" --node 3 Reading' 1 '' - ''
check "without a trailing separator" : \
  'PROBOARD=$B tavfake 3 Guest Reading the news' 0 '' USERDOES.3 'Reading the news\r\nGuest\r\n'
check "with a trailing separator" : \
  'PROBOARD=$B/ tavfake 3 Guest Reading the news' 0 '' USERDOES.3 'Reading the news\r\nGuest\r\n'
check "a quoted name with blanks" : \
  'PROBOARD=$B tavfake 4 "Ann  Other" Chatting' 0 '' USERDOES.4 'Chatting\r\nAnn  Other\r\n'
check "several blanks between words; a quoted word keeps its blanks" : \
  'PROBOARD=$B tavfake 5 Guest   Reading     the "news  of" today' 0 '' USERDOES.5 'Reading the news  of today\r\nGuest\r\n'
check "node 7x is node 7" : 'PROBOARD=$B tavfake 7x Guest Here' 0 '' USERDOES.7 'Here\r\nGuest\r\n'
check "node 65535" : 'PROBOARD=$B tavfake 65535 Guest Here' 0 '' USERDOES.65535 'Here\r\nGuest\r\n'
for node in abc x 0 -2 -3 65536 99999; do
  check "node $node is refused" : "PROBOARD=\$B tavfake $node Guest Here" 1 '' - ''
done
check "an existing one-line file, in lower case, gets two lines" \
  'printf "Old\r\n" >$B/userdoes.3' \
  'PROBOARD=$B tavfake 3 Guest New one' 0 '' userdoes.3 'New one\r\nGuest\r\n'
check "a path longer than 257 is refused" : \
  'PROBOARD=$B/$(printf "%0300d" 0) tavfake 3 Guest Here' 1 '' - ''
check "the file cannot be written: give-up after seven attempts" \
  'mkdir $B/USERDOES.3' \
  'PROBOARD=$B tavfake 3 Guest Here' 2 '\xfehler bei der Datei "@B/USERDOES.3"... \x07[ENTER]\t\n' - ''

check "tavset: the file cannot be written: give-up after seven attempts" \
  'mkdir $B/USERDOES.3' \
  'tavset --system-dir $B --node 3 Here' 2 '\xfehler bei der Datei "@B/USERDOES.3"... \x07[ENTER]\t\n' - ''

check "tavset replaces two lines by one" \
  'printf "Old\r\nFake Name\r\n" >$B/USERDOES.3' \
  'tavset --system-dir $B --node 3 Reading   the news' 0 '' USERDOES.3 'Reading the news\r\n'

# A file name of 257 characters fits both programs; one of 258 fits neither.
long_dir() {
  local dir=$2/ segment
  while [ ${#dir} -lt "$1" ]; do
    segment=$(($1 - ${#dir} - 1))
    [ "$segment" -le 200 ] || segment=200
    dir+=$(head -c "$segment" /dev/zero | tr '\0' d)/
  done
  printf '%s' "$dir"
}
LONG247=$(long_dir 247 "$work/board") LONG248=$(long_dir 248 "$work/board")
export LONG247 LONG248
# (a file gets the code page 437 bytes in the C locale too, as a terminal gets ASCII)
setter_too_long='Systemverzeichnis zu lang: ein Dateiname darf h\x94chstens 257 Zeichen haben!\n'
check "a file name of 257 characters: tavfake" 'mkdir -p $LONG247' \
  'PROBOARD=$LONG247 tavfake 3 Guest Here' 0 '' "${LONG247#"$work/board/"}USERDOES.3" 'Here\r\nGuest\r\n'
check "a file name of 257 characters: tavset" 'mkdir -p $LONG247' \
  'tavset --system-dir $LONG247 --node 3 Here' 0 '' "${LONG247#"$work/board/"}USERDOES.3" 'Here\r\n'
check "a file name of 258 characters: tavfake" 'mkdir -p $LONG248' \
  'PROBOARD=$LONG248 tavfake 3 Guest Here' 1 '' - ''
check "a file name of 258 characters: tavset" 'mkdir -p $LONG248' \
  'tavset --system-dir $LONG248 --node 3 Here' 1 "$setter_too_long" - ''
check "tavset: PROBOARD as the system directory, node from DOOR.SYS" \
  'printf "COM1:\r\n19200\r\n8\r\n12\r\n" >$B/DOOR.SYS' \
  'PROBOARD=$B tavset --dropfile $B/DOOR.SYS Chatting' 0 '' USERDOES.12 'Chatting\r\n'
check "tavset: options end at the first word" : \
  'tavset --system-dir=$B --node=2 Reading --node 4 -- x' 0 '' USERDOES.2 'Reading --node 4 -- x\r\n'
check "tavset: -- lets a word begin with a dash" : \
  'tavset --system-dir $B --node 2 -- -x-' 0 '' USERDOES.2 '-x-\r\n'
check "tavset without a node" : 'tavset --system-dir $B Reading' 1 '' - ''
check "tavset without words leaves the file" 'printf "Old\r\n" >$B/USERDOES.3' \
  'tavset --system-dir $B --node 3' 1 '' - ''
check "tavset with a bad node" : 'tavset --system-dir $B --node 3x Reading' 1 '' - ''

# The same arguments give the same bytes in both locales (cron's C locale too): each
# word by its own bytes, UTF-8 when it is well-formed UTF-8 with a character of more
# than one byte (every character code page 437 has becomes its byte, any other "?"),
# else code page 437 as it is. A tab becomes a blank. The cuts count characters of the
# file.
export NAME=$'J\xc3\xbcrgen Stra\xc3\x9fe' MENU=$'\xe2\x96\xa0 Men\xc3\xbc' SUN=$'\xe6\x97\xa5'
export GREETING=$'Gr\xc3\xbc\xc3\x9fe \xe2\x82\xac' INVALID=$'\xff\xc3(' TABBED=$'L\xc3\xa4dt\tnun'
UMLAUTS=$(for _ in $(seq 70); do printf '\xc3\xbc'; done)
export UMLAUTS
for locale in C C.UTF-8; do
  export LC_ALL=$locale
  name='J\x81rgen Stra\xe1e' activity='\xfe Men\x81 ? \xff\xc3(' greeting='Gr\x81\xe1e ?'
  cut=$(printf '\\x81%.0s' $(seq 59))
  check "$locale: tavfake's name and activity" : 'PROBOARD=$B tavfake 3 "$NAME" "$MENU" $SUN "$INVALID"' \
    0 '' USERDOES.3 "$activity\\r\\n$name\\r\\n"
  check "$locale: tavset's words" : 'tavset --system-dir $B --node 3 $GREETING' \
    0 '' USERDOES.3 "$greeting\\r\\n"
  check "$locale: a tab becomes a blank" : 'tavset --system-dir $B --node 3 "$TABBED"' \
    0 '' USERDOES.3 'L\x84dt nun\r\n'
  check "$locale: the name cut to 59 characters" : 'PROBOARD=$B tavfake 3 $UMLAUTS x' \
    0 '' USERDOES.3 "x\\r\\n$cut\\r\\n"
done

export LC_ALL=C.UTF-8
check "UTF-8 locale: the usage line" : 'PROBOARD=$B tavfake 3' 0 "$usage_utf8" - ''
check "UTF-8 locale: the PROBOARD message" : 'PROBOARD= tavfake 3 a b' 1 "$no_board_utf8" - ''
check "UTF-8 locale: tavset's give-up message" \
  'mkdir $B/USERDOES.3' \
  'tavset --system-dir $B --node 3 Here' 2 '\xe2\x96\xa0hler bei der Datei "@B/USERDOES.3"... \x07[ENTER]\t\n' - ''
export UE=$'\xc3\xbc'
give_up_utf8='\xe2\x96\xa0hler bei der Datei "@B/Men\xc3\xbc/USERDOES.3"... \x07[ENTER]\t\n'
check "UTF-8 locale: a UTF-8 path in tavfake's give-up message stays UTF-8" \
  'mkdir -p "$B/Men$UE/USERDOES.3"' 'PROBOARD="$B/Men$UE" tavfake 3 a b' 2 "$give_up_utf8" - ''
check "UTF-8 locale: a UTF-8 path in tavset's give-up message stays UTF-8" \
  'mkdir -p "$B/Men$UE/USERDOES.3"' 'tavset --system-dir "$B/Men$UE" --node 3 a' 2 "$give_up_utf8" - ''
check "UTF-8 locale: a refused node" : 'PROBOARD=$B tavfake "x$UE" a b' 1 '' - ''
# Messages other than the three fixed ones go to standard error, in the locale.
refused=$(PROBOARD=$work tavfake "x$UE" a b 2>&1 >/dev/null)
[ "$refused" = "tavfake: the node must be a number from 1 to 65535, not \"x$UE\"
Try 'tavfake --help' for more information." ] ||
  fail "tavfake's message about a refused node: [$refused]"

# Drop files that are no plain files, or whose node line holds an escape sequence:
# refused at once with status 1, and no control byte reaches the terminal.
mkfifo "$work/FIFO.SYS"
printf 'COM1:\r\n19200\r\n8\r\n\033[2J\033]0;x\007\r\n' >"$work/ESC.SYS"
for dropfile in "$work/FIFO.SYS" /dev/zero "$work/ESC.SYS"; do
  timeout 5 tavset --system-dir "$work" --dropfile "$dropfile" Here 2>"$work/err"
  status=$?
  if [ "$status" != 1 ] || LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f]' "$work/err"; then
    fail "drop file $dropfile: status $status, said [$(od -An -c "$work/err" | tr -s ' ')]"
  fi
done

finish_checks "the writers"
