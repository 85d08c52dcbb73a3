#!/usr/bin/env bash
# The writers, tavset and tavfake, as real processes against real faults: a missing
# directory (a directory they may not write and a full disk have scripts of their
# own, which are skipped where they cannot run); odd command lines (empty words,
# 100 KB words, bytes that are not UTF-8); and several of them racing on one node while a reader keeps reading the
# file. A failed write ends with the give-up status and leaves the old file whole and
# no temporary file behind; every read of the raced file holds one writer's content.
source "$TAV_SOURCE/tests/e2e_lib/writer_checks.sh"

# --- A missing directory ------------------------------------------------------------
# A wrong call, told at once: status 1, the directory named, nothing tried or made.
mkdir "$work/parent"
expect_wrong_directory() {
  local name=$1
  shift
  local status=0
  "$@" >"$work/out" 2>&1 || status=$?
  [ "$status" = 1 ] || fail "$name: status $status, not 1 ($(cat "$work/out"))"
  grep -qF "$work/parent/missing/" "$work/out" || fail "$name: the directory is not named"
  grep -q 'hler bei der Datei' "$work/out" && fail "$name: a give-up message"
}
expect_wrong_directory "tavfake with a missing directory" \
  env PROBOARD="$work/parent/missing" tavfake 3 Gast Lesen
expect_wrong_directory "tavset with a missing directory" \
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
# The file holds writer 2's content before any writer starts, so that every read
# counts: an empty or missing file is a torn read, not one to pass over.
printf '%s\r\n' "$(head -c 90 /dev/zero | tr '\0' b)" >"$race/USERDOES.7"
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
    IFS= read -r -d '' content <"$race/USERDOES.7" 2>/dev/null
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

finish_checks "reliability of the writers"
