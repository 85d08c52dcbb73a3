#!/usr/bin/env bash
# Settings files and directories the user nobody planted on a shared board, read by
# root: a lower-case tavlix.ini beside the sysop's TAVLIX.INI in a sticky board, a
# FIFO named tavlix.ini, the sysop's TAVLIX.INI replaced in a board without the sticky
# bit, and a log's directory swapped for a link to nobody's own. tavlix --once (text
# and JSON), tavweb's /nodes.json and every message show no byte of root's 0600 file;
# the start warnings and --check name each planted name and its owner; the sysop's
# own settings and logs are read as before.
set -uo pipefail
export LC_ALL=C.UTF-8
export PATH="$TAV_BIN:$PATH"
source "$TAV_SOURCE/tests/e2e_lib/as_nobody.sh" "to plant files as nobody and read them as root"
source "$TAV_SOURCE/tests/e2e_lib/board.sh"
source "$TAV_SOURCE/tests/e2e_lib/planted_board.sh"

# Settings that show, for node 2, the rest of its log line after KEY.
log_settings() {
  printf 'LINES=3\r\nLOGNAME=No User OnLine\r\nLOGFILE2=%s\r\nLOGKEY1=%s\r\nLOGMSG1=%%l\r\n' "$1" "$2"
}
printf 'Liest Mail in Brett 2\r\n' >"$work/node2.log"
chmod 644 "$work/node2.log"
as_nobody_write() { "${as_nobody[@]}" sh -c 'cat >"$1"' sh "$1"; }

# --- A lower-case tavlix.ini beside the sysop's TAVLIX.INI, sticky board ----------
new_board 1777
log_settings "$work/node2.log" Liest >"$board/TAVLIX.INI"
log_settings "$secret" SHADOW | as_nobody_write "$board/tavlix.ini"
read_board "$board"
expect_clean "a planted tavlix.ini"
expect_warned "$board/tavlix.ini: another spelling of the settings file: a settings file of user nobody" \
  "it is not read; $board/TAVLIX.INI is"
expect_checked "$board/tavlix.ini: another spelling of the settings file: a settings file of user nobody"
expect_shown $'2\tNo User OnLine\tMail in Brett 2'

# --- A FIFO named tavlix.ini hides nothing and holds nothing up -------------------
new_board 1777
log_settings "$work/node2.log" Liest >"$board/TAVLIX.INI"
"${as_nobody[@]}" mkfifo "$board/tavlix.ini"
read_board "$board"
expect_clean "a FIFO named tavlix.ini"
expect_warned "$board/tavlix.ini: another spelling of the settings file: not a regular file; it is not read; $board/TAVLIX.INI is"
expect_checked "$board/tavlix.ini: another spelling of the settings file: not a regular file"
expect_shown $'2\tNo User OnLine\tMail in Brett 2'

# --- The sysop's TAVLIX.INI replaced where the board has no sticky bit ------------
new_board 0777
log_settings "$work/node2.log" Liest >"$board/TAVLIX.INI"
"${as_nobody[@]}" mv "$board/TAVLIX.INI" "$board/TAVLIX.OLD"
log_settings "$secret" SHADOW | as_nobody_write "$board/TAVLIX.INI"
read_board "$board"
expect_clean "a replaced TAVLIX.INI"
expect_warned "$board/TAVLIX.INI: the settings file cannot be read: a settings file of user nobody" "the defaults apply"
expect_checked "$board/TAVLIX.INI: the settings file cannot be read: a settings file of user nobody"

# --- A log's directory swapped for a link to nobody's own -------------------------
new_board 0777
mkdir "$board/node2" "$work/nobodys"
cp "$work/node2.log" "$board/node2/NODE2.LOG"
log_settings "$board/node2/NODE2.LOG" Liest >"$board/TAVLIX.INI"
printf 'LOGKEY2=SHADOW\r\nLOGMSG2=%%l\r\n' >>"$board/TAVLIX.INI"
chown nobody "$work/nobodys"
"${as_nobody[@]}" ln -s "$secret" "$work/nobodys/NODE2.LOG"
read_board "$board"
expect_shown $'2\tNo User OnLine\tMail in Brett 2'
"${as_nobody[@]}" mv "$board/node2" "$board/node2.old"
"${as_nobody[@]}" ln -s "$work/nobodys" "$board/node2"
read_board "$board"
expect_clean "a directory link"
expect_checked "LOGFILE2: the log \"$board/node2/NODE2.LOG\" cannot be read: its link $board/node2 of user nobody"

finish_checks "planted settings"
