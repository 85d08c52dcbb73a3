#!/usr/bin/env bash
# The writers, tavset and tavfake, as real processes against real faults: a board
# directory they may not write (run as the user nobody), a full disk (a tiny tmpfs),
# a missing directory; odd command lines (empty words, 100 KB words, bytes that are
# not UTF-8); and several of them racing on one node while a reader keeps reading the
# file. A failed write ends with the give-up status and leaves the old file whole and
# no temporary file behind; every read of the raced file holds one writer's content.
set -uo pipefail
export LC_ALL=C
export PATH="$TAV_BIN:$PATH"
work=$(mktemp -d)
chmod 755 "$work"
mounted=""
cleanup() {
  [ -n "$mounted" ] && umount "$mounted" 2>/dev/null
  chmod -R u+w "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# expect_give_up NAME DIR COMMAND...: COMMAND ends with status 2 and DIR holds
# afterwards exactly what it held before.
expect_give_up() {
  local name=$1 dir=$2
  shift 2
  local before after status
  before=$(ls -la --time-style=+ "$dir" | sort; cat "$dir"/USERDOES.* 2>/dev/null)
  "$@" >"$work/out" 2>&1
  status=$?
  after=$(ls -la --time-style=+ "$dir" | sort; cat "$dir"/USERDOES.* 2>/dev/null)
  [ "$status" = 2 ] || fail "$name: status $status, not 2 ($(cat "$work/out"))"
  grep -q 'hler bei der Datei' "$work/out" || fail "$name: no give-up message"
  [ "$before" = "$after" ] || fail "$name: the directory changed"
}

# --- A directory the writer may not write, as an ordinary user -------------------
readonly_board="$work/readonly"
mkdir "$readonly_board"
printf 'Alt\r\nAlter Name\r\n' >"$readonly_board/USERDOES.3"
chmod 555 "$readonly_board"
chmod 444 "$readonly_board/USERDOES.3"
as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
if "${as_nobody[@]}" true 2>/dev/null; then
  expect_give_up "tavfake as nobody in a read-only directory" "$readonly_board" \
    env PROBOARD="$readonly_board" "${as_nobody[@]}" "$TAV_BIN/tavfake" 3 Gast Lesen
  expect_give_up "tavset as nobody in a read-only directory" "$readonly_board" \
    "${as_nobody[@]}" "$TAV_BIN/tavset" --system-dir "$readonly_board" --node 3 Lesen
else
  echo "skipped: cannot run as nobody here (setpriv)"
fi

# --- A full disk -------------------------------------------------------------------
full_board="$work/full"
mkdir "$full_board"
if mount -t tmpfs -o size=64k tmpfs "$full_board" 2>/dev/null; then
  mounted=$full_board
  printf 'Alt\r\nAlter Name\r\n' >"$full_board/USERDOES.3"
  dd if=/dev/zero of="$full_board/filler" bs=4k status=none 2>/dev/null
  expect_give_up "tavfake on a full disk" "$full_board" \
    env PROBOARD="$full_board" tavfake 3 Gast "Liest Nachrichten"
  expect_give_up "tavset on a full disk" "$full_board" \
    tavset --system-dir "$full_board" --node 3 Lesen
  rm "$full_board/filler"
  PROBOARD="$full_board" tavfake 3 Gast Lesen >/dev/null ||
    fail "tavfake after the disk has room again"
  [ "$(cat "$full_board/USERDOES.3")" = $'Lesen\r\nGast\r' ] ||
    fail "the file after the disk has room again"
  umount "$full_board" && mounted=""
else
  echo "skipped: cannot mount a small tmpfs here"
fi

# --- A missing directory ------------------------------------------------------------
mkdir "$work/parent"
expect_give_up "tavfake with a missing directory" "$work/parent" \
  env PROBOARD="$work/parent/missing" tavfake 3 Gast Lesen
expect_give_up "tavset with a missing directory" "$work/parent" \
  tavset --system-dir "$work/parent/missing" --node 3 Lesen
[ -e "$work/parent/missing" ] && fail "a writer made the missing directory"

# --- Odd command lines ----------------------------------------------------------------
odd="$work/odd"
mkdir "$odd"
big=$(head -c 102400 /dev/zero | tr '\0' w)
check_file() {
  local name=$1 file=$2 want=$3
  [ "$(od -An -tx1 "$odd/$file" 2>/dev/null)" = "$(printf "$want" | od -An -tx1)" ] ||
    fail "$name: $file holds $(od -c "$odd/$file" 2>&1 | head -3)"
}
PROBOARD=$odd tavfake "" "" "" >/dev/null
[ $? = 1 ] || fail "tavfake with an empty node: not refused with status 1"
[ -z "$(ls -A "$odd")" ] || fail "tavfake with an empty node wrote $(ls -A "$odd")"
PROBOARD=$odd tavfake 3 "" "" >/dev/null || fail "tavfake with empty name and activity"
check_file "empty name and activity" USERDOES.3 '\r\n\r\n'
PROBOARD=$odd tavfake 4 "$big" "$big" "$big" >/dev/null || fail "tavfake with 100 KB words"
check_file "100 KB words" USERDOES.4 "$(head -c 127 /dev/zero | tr '\0' w)\r\n$(head -c 59 /dev/zero | tr '\0' w)\r\n"
PROBOARD=$odd tavfake 5 $'\xff\xfe\x80' $'\xc3\x28\x84\xe1' >/dev/null || fail "tavfake with non-UTF-8"
check_file "non-UTF-8 words" USERDOES.5 '\xc3\x28\x84\xe1\r\n\xff\xfe\x80\r\n'
tavset --system-dir "$odd" --node 6 "$big" "" $'\x1b]0;x\x07' >/dev/null || fail "tavset with 100 KB"
check_file "tavset with 100 KB" USERDOES.6 "$(head -c 127 /dev/zero | tr '\0' w)\r\n"

# --- Writers racing on one node ---------------------------------------------------------
race="$work/race"
mkdir "$race"
rounds=${TAV_RACE_ROUNDS:-60}
whole=()
for w in 1 2 3 4; do
  word=$(head -c 90 /dev/zero | tr '\0' "$(printf "\\$(printf %o $((96 + w)))")")
  if [ $((w % 2)) = 0 ]; then
    whole+=("$word"$'\r\n')
  else
    whole+=("$word"$'\r\n'"Name$w"$'\r\n')
  fi
  (
    for _ in $(seq "$rounds"); do
      if [ $((w % 2)) = 0 ]; then
        tavset --system-dir "$race" --node 7 "$word" || echo "write failed" >>"$work/race-errors"
      else
        PROBOARD=$race tavfake 7 "Name$w" "$word" >/dev/null ||
          echo "write failed" >>"$work/race-errors"
      fi
    done
  ) &
done
# The reader forks nothing, so it reads as often as it can while the writers run.
reads=0
torn=0
while [ -n "$(jobs -r)" ]; do
  for _ in $(seq 200); do
    content=""
    IFS= read -r -d '' content <"$race/USERDOES.7" 2>/dev/null || [ -n "$content" ] || continue
    reads=$((reads + 1))
    case "$content" in
      "${whole[0]}" | "${whole[1]}" | "${whole[2]}" | "${whole[3]}") ;;
      *) torn=$((torn + 1)) ;;
    esac
  done
done
wait
echo "race: $((4 * rounds)) writes by 4 processes, $reads reads, $torn torn"
[ "$torn" = 0 ] || fail "$torn of $reads reads held no writer's whole content"
[ -e "$work/race-errors" ] && fail "writes failed in the race: $(wc -l <"$work/race-errors")"
[ "$(ls -A "$race")" = USERDOES.7 ] || fail "left behind in the race: $(ls -A "$race")"

if [ "$failures" -ne 0 ]; then
  echo "$failures failures" >&2
  exit 1
fi
echo "reliability of the writers: all cases passed"
