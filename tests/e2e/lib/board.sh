# Board files for the end-to-end tests.
#
# Use (bash):
#   source "$TAV_SOURCE/tests/e2e/lib/board.sh"
#   online_list NAME... >DIR/ONLINE.PRO   the on-line list: one 64-byte record per
#                                         NAME, its bytes zero-filled ("" for a free
#                                         node); NAME is taken as bytes (code page
#                                         437), whatever the locale

online_list() {
  local LC_ALL=C name
  for name in "$@"; do
    printf '%s' "$name"
    head -c $((64 - ${#name})) /dev/zero
  done
}
