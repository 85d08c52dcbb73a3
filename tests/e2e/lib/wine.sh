# The Windows programs under wine, for the end-to-end tests of tests/e2e/windows/.
#
# Use (bash):
#   source "$TAV_SOURCE/tests/e2e/lib/wine.sh"   skips the script (77) when the .exe
#                                               files, the POSIX programs or wine are
#                                               not there
#   windows_path UNIX_PATH                      prints the path as wine's Z: drive
#                                               names it: /tmp/b -> Z:\tmp\b
#   wine_run PROGRAM.exe ARGUMENT...            runs one of $TAV_WINDOWS_BIN under
#                                               wine in the suite's prefix
#   wine_command                                prints the command line that does so,
#                                               for a tmux pane

for program in tavlix tavset tavfake; do
  if [ ! -x "$TAV_WINDOWS_BIN/$program.exe" ] || [ ! -x "$TAV_BIN/$program" ]; then
    echo "SKIP: $program.exe or the POSIX $program is not built" >&2
    exit 77
  fi
done
command -v wine >/dev/null || { echo "SKIP: no wine" >&2; exit 77; }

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
