# Shared pieces of the end-to-end tests of the DOS programs (TAVFAKE.COM, TAVSET.COM,
# TAVLIX.COM and the test helpers), which run in DOSBox through dosbox.sh.
#
# Use (bash, with TAV_BIN and TAV_SOURCE set as ctest sets them):
#   source "$TAV_SOURCE/tests/e2e_lib/dos_programs.sh"
#   dos_copy_programs DIR          copies the .COM files of the build, programs and
#                                  test helpers, into DIR
#   dos_level_lines NAME           batch lines that write the ERRORLEVEL to NAME.LVL
#   dos_expect_file PATH BYTES WHAT   fails unless PATH holds exactly BYTES, given as
#                                     printf %b escapes (\r\n, \x84, \\), by the
#                                     script's fail (fail.sh ends the script,
#                                     go_on_checks.sh counts and goes on)

source "$TAV_SOURCE/tests/e2e_lib/dosbox.sh"

# The .COM files sit beside the POSIX programs' bin directory, in dos/.
DOS_PROGRAMS_DIR=$TAV_BIN/../dos

dos_copy_programs() {
  local com
  for com in "$DOS_PROGRAMS_DIR"/*.COM "$DOS_PROGRAMS_DIR"/test_helpers/*.COM; do
    [ -e "$com" ] || { echo "no DOS programs in $DOS_PROGRAMS_DIR" >&2; return 1; }
    cp "$com" "$1/"
  done
}

# DOS's ERRORLEVEL test is "at least", and DOSBox opens a redirection even when the IF
# fails, so the highest level that holds is gathered in a variable and written once.
dos_level_lines() {
  local level
  printf 'SET LEVEL=0\r\n'
  for level in 1 2 3 4 5 6 7 8 9; do
    printf 'IF ERRORLEVEL %d SET LEVEL=%d\r\n' "$level" "$level"
  done
  printf 'ECHO %%LEVEL%%> %s.LVL\r\n' "$1"
}

dos_expect_file() {
  local path=$1 bytes=$2 what=$3
  if [ ! -e "$path" ]; then
    fail "$what: $(basename "$path") is missing"
  elif ! cmp -s "$path" <(printf '%b' "$bytes"); then
    fail "$what: $(basename "$path") differs
  expected: $(printf '%b' "$bytes" | od -An -c | tr -s ' ')
  actual:   $(od -An -c "$path" | tr -s ' ')"
  fi
}
