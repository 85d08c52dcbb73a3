# Board files for the end-to-end tests.
#
# Use (bash):
#   source "$TAV_SOURCE/tests/e2e_lib/board.sh"
#   online_list NAME... >DIR/ONLINE.PRO   the on-line list: one 64-byte record per
#                                         NAME, its bytes zero-filled ("" for a free
#                                         node); NAME is taken as bytes (code page
#                                         437), whatever the locale
#   scrolling_board DIR                   the monitor tests' board in DIR: five nodes
#                                         (node 2 free, a fake name on it), CP437
#                                         letters, node 4's file in lower case, and a
#                                         tavlix.ini that shows three of them (LINES 5,
#                                         VISIBLE 3, DELAY 200) from row 4 on: number at
#                                         column 3, name at 8, activity in yellow at 30,
#                                         the clock at column 60 of row 1
#   board_nodes JSON                      the nodes of a board's JSON (tavlix --once
#                                         --json, /nodes.json): number, name and
#                                         activity of each, one a line
#   biggest_board DIR                     the biggest board in DIR: 65,535 callers on
#                                         line ("User N"), no activity files, and a
#                                         tavlix.ini of DELAY 500

board_nodes() {
  grep -o '"node":[0-9]*,"name":"[^"]*","activity":"[^"]*"' <<<"$1"
}

biggest_board() {
  local i
  for i in $(seq 65535); do printf 'User %-58s\0' "$i"; done >"$1/ONLINE.PRO"
  printf 'DELAY=500\r\n' >"$1/tavlix.ini"
}

online_list() {
  local LC_ALL=C name
  for name in "$@"; do
    printf '%s' "$name"
    head -c $((64 - ${#name})) /dev/zero
  done
}

scrolling_board() {
  local dir=$1 n
  online_list "Anna Berger" "" "Carl Dorn" "Dora Eck" "Emil Faber" >"$dir/ONLINE.PRO"
  printf 'Aktivit\x84t im Forum\r\n' >"$dir/USERDOES.1"
  printf 'Wartet\r\nFake F\x81nf\r\n' >"$dir/USERDOES.2"
  printf 'Liest Nachrichten\r\n' >"$dir/USERDOES.3"
  printf 'L\x84dt Datei\r\n' >"$dir/userdoes.4"
  printf 'Spielt\r\n' >"$dir/USERDOES.5"
  {
    printf 'LINES=5\r\nVISIBLE = 3\r\nDELAY=200\r\nTIMEX=60\r\nTIMEY=1\r\n; clock at the top right\r\n'
    for n in 1 2 3; do
      printf 'NODEX%d=3\r\nNODEY%d=%d\r\nNAMEX%d=8\r\nNAMEY%d=%d\r\nNAMELENGTH%d=20\r\n' \
        "$n" "$n" $((n + 3)) "$n" "$n" $((n + 3)) "$n"
      printf 'ACTIX%d=30\r\nACTIY%d=%d\r\nACTICOLOR%d=14\r\nACTILENGTH%d=30\r\n' \
        "$n" "$n" $((n + 3)) "$n" "$n"
    done
  } >"$dir/tavlix.ini"
}
