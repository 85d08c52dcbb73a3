# The Windows programs under wine, for the end-to-end tests of tests/e2e/windows/.
#
# Use (bash):
#   source "$TAV_SOURCE/tests/e2e_lib/wine.sh"   skips the script (77) when the .exe
#                                               files, the POSIX programs or wine are
#                                               not there
#   windows_path UNIX_PATH                      prints the path as wine's Z: drive
#                                               names it: /tmp/b -> Z:\tmp\b
#   wine_run PROGRAM.exe ARGUMENT...            runs one of $TAV_WINDOWS_BIN under
#                                               wine in the suite's prefix
#   wine_command                                prints the command line that does so,
#                                               for a tmux pane
#   hold_file PATH SHARING MILLISECONDS         has another Windows program hold PATH
#                                               open (SHARING none, or rw as a C run
#                                               time's fopen) for that long, in the
#                                               background; returns once it holds it,
#                                               1 when it did not come to

for program in tavlix tavset tavfake; do
  if [ ! -x "$TAV_WINDOWS_BIN/$program.exe" ] || [ ! -x "$TAV_BIN/$program" ]; then
    echo "SKIP: $program.exe or the POSIX $program is not built" >&2
    exit 77
  fi
done
command -v wine >/dev/null || { echo "SKIP: no wine" >&2; exit 77; }
source "$(dirname "${BASH_SOURCE[0]}")/wait.sh"

windows_path() {
  local path=$1
  printf 'Z:%s' "${path//\//\\}"
}

wine_run() {
  local program=$1
  shift
  "$TAV_SOURCE/scripts/wine.sh" "$TAV_WINDOWS_BIN/$program" "$@"
}

wine_command() {
  printf 'WINEPREFIX=%q %q' "${WINEPREFIX:-}" "$TAV_SOURCE/scripts/wine.sh"
}

hold_file() {
  local path=$1 sharing=$2 milliseconds=$3 said
  said=$(mktemp)
  "$TAV_SOURCE/scripts/wine.sh" "$TAV_TEST_HELPERS/hold_file.exe" \
    "$(windows_path "$path")" "$sharing" "$milliseconds" >"$said" &
  local held=0
  wait_until grep -q held "$said" || held=1
  rm -f "$said"
  return "$held"
}
