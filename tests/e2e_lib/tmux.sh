# Runs a program in a real terminal for the end-to-end tests: a private tmux server
# of its own (never the user's), a pane of fixed size, keys sent to it and its screen
# read back.
#
# Use (bash):
#   source "$TAV_SOURCE/tests/e2e_lib/tmux.sh"
#   tmux_start [-x COLUMNS] [-y ROWS] COMMAND   start the server; COMMAND (a shell
#                                               command line) runs in an 80x25 pane by
#                                               default. The pane stays after COMMAND
#                                               ends, so its last screen can be read.
#   tmux_send KEY...                            tmux key names: Up Down Escape Enter C-c 2
#   tmux_type TEXT                              TEXT literally, no key names
#   tmux_capture [-e]                           prints the screen (-e: with escape
#                                               sequences for colours and attributes)
#   tmux_wait_for REGEX [SECONDS]               waits (default 10 s) until a line of the
#                                               screen matches the extended REGEX
#   tmux_wait_gone REGEX [SECONDS]              waits until no line matches any more
#   tmux_wait_line ROW REGEX [SECONDS]          waits until line ROW (from 1) matches
#   tmux_wait_exit [SECONDS]                    waits until COMMAND has ended; prints its
#                                               exit status (128 + N after signal N)
#   tmux_expect_at ROW COLUMN TEXT              the screen shows TEXT at ROW, COLUMN (both
#                                               from 1); else the script's fail
#                                               (fail.sh) says what is there
#   tmux_stop                                   kills the server (also done at exit)
#
# One server at a time: tmux_start fails while the previous one runs (tmux_stop it
# first). A server never outlives its script, however the script ends: a watchdog
# inside the server kills it once the script's process is gone, so a script killed
# by a signal that runs no trap (ctest's timeout) leaves no server behind either.
#
# Every wait polls the screen every 50 ms (wait.sh's wait_until); on a timeout it
# prints what it waited for and the last screen to stderr and returns 1, so `set -e`
# scripts fail there with the evidence. tmux_start adds tmux_stop to the script's EXIT trap, keeping a trap set
# before it (set your own EXIT trap before calling tmux_start). The pane runs with
# LANG=C.UTF-8 and TERM=xterm-256color unless the caller's environment sets LANG.
# Match a screen with grep -q <<<"$(tmux_capture)", not through a pipe: a grep -q that
# stops at the first match may end tmux by SIGPIPE, which pipefail takes for a failure.
# When COMMAND has ended, tmux writes a "Pane is dead" line at the bottom, which may
# scroll the screen up by one line: read the screen for checks before that.

source "$(dirname "${BASH_SOURCE[0]}")/wait.sh"

TMUX_SOCKET=""
TMUX_DIR=""
TMUX_LAST_SCREEN=""
TMUX_PANE_TARGET="tav:0.0"

tmux_cmd() {
  tmux -u -L "$TMUX_SOCKET" -f "${TMUX_DIR:-/dev/null}${TMUX_DIR:+/tmux.conf}" "$@"
}

tmux_start() {
  local columns=80 rows=25
  while [ $# -gt 1 ]; do
    case "$1" in
      -x) columns=$2; shift 2 ;;
      -y) rows=$2; shift 2 ;;
      *) break ;;
    esac
  done
  if [ -n "$TMUX_SOCKET" ]; then
    echo "tmux_start: the server of a previous tmux_start still runs; tmux_stop it first" >&2
    return 1
  fi
  TMUX_SOCKET="tav-e2e-$$-$RANDOM"
  local previous
  previous=$(trap -p EXIT)
  if [ -n "$previous" ]; then
    eval "set -- $previous \"\$1\""
    # $1 trap, $2 --, $3 the old command, $4 EXIT, $5 the pane's command
    local old=$3
    set -- "$5"
    trap "tmux_stop; $old" EXIT
  else
    trap tmux_stop EXIT
  fi
  unset TMUX
  TMUX_DIR=$(mktemp -d)
  cat >"$TMUX_DIR/tmux.conf" <<CONF
set-option -g default-size ${columns}x${rows}
set-option -g remain-on-exit on
set-option -g status off
set-option -g history-limit 0
CONF
  printf '%s\n' "$1" >"$TMUX_DIR/command"
  # tmux does not always learn the exit status of a pane's command, so a shell around
  # it writes the status down. It outlives Ctrl-C and Ctrl-\ (a trap, not an ignored
  # signal, so the command gets them as usual).
  LANG=${LANG:-C.UTF-8} tmux_cmd \
    new-session -d -s tav -x "$columns" -y "$rows" -e TERM=xterm-256color \
    "bash -c 'trap : INT QUIT; bash \"\$1/command\"; echo \$? >\"\$1/status\"' tmux-run '$TMUX_DIR'" \; \
    set-option -g window-size manual \; \
    run-shell -b "tail --pid=$$ -s 0.2 -f /dev/null; rm -rf '$TMUX_DIR'; tmux -L '$TMUX_SOCKET' kill-server"
}

tmux_send() {
  tmux_cmd send-keys -t "$TMUX_PANE_TARGET" "$@"
}

tmux_type() {
  tmux_cmd send-keys -t "$TMUX_PANE_TARGET" -l -- "$1"
}

tmux_capture() {
  if [ "${1:-}" = "-e" ]; then
    tmux_cmd capture-pane -p -e -t "$TMUX_PANE_TARGET"
  else
    tmux_cmd capture-pane -p -t "$TMUX_PANE_TARGET"
  fi
}

# Whether the screen (or only its line $TMUX_ROW) matches (want=match) or does not
# match (want=gone) the pattern; the screen looked at stays in TMUX_LAST_SCREEN.
tmux_screen_is() {
  local want=$1 pattern=$2 looked_at
  TMUX_LAST_SCREEN=$(tmux_capture)
  looked_at=$TMUX_LAST_SCREEN
  if [ -n "${TMUX_ROW:-}" ]; then
    looked_at=$(sed -n "${TMUX_ROW}p" <<<"$TMUX_LAST_SCREEN")
  fi
  if grep -qE -- "$pattern" <<<"$looked_at"; then
    [ "$want" = match ]
  else
    [ "$want" = gone ]
  fi
}

# Polls until the screen (or only its line $TMUX_ROW) matches (want=match) or stops
# matching (want=gone).
tmux_poll_screen() {
  local want=$1 pattern=$2 seconds=${3:-10}
  wait_until -s "$seconds" tmux_screen_is "$want" "$pattern" 2>/dev/null && return 0
  {
    echo "tmux: timed out after ${seconds}s waiting for /$pattern/ to be $want${TMUX_ROW:+ in line $TMUX_ROW}; screen:"
    echo "----------------------------------------"
    echo "$TMUX_LAST_SCREEN"
    echo "----------------------------------------"
  } >&2
  return 1
}

tmux_wait_for() {
  tmux_poll_screen match "$@"
}

tmux_wait_gone() {
  tmux_poll_screen gone "$@"
}

tmux_wait_line() {
  local row=$1
  shift
  TMUX_ROW=$row tmux_poll_screen match "$@"
}

tmux_wait_exit() {
  local seconds=${1:-10}
  if ! wait_until -s "$seconds" test -s "$TMUX_DIR/status" 2>/dev/null; then
    {
      echo "tmux: the command has not ended after ${seconds}s; screen:"
      tmux_capture
    } >&2
    return 1
  fi
  cat "$TMUX_DIR/status"
}

tmux_expect_at() {
  local row=$1 column=$2 want=$3 line got
  line=$(tmux_capture | sed -n "${row}p")
  got=${line:$((column - 1)):${#want}}
  [ "$got" = "$want" ] || fail "row $row column $column shows '$got', not '$want'"
}

tmux_stop() {
  if [ -n "$TMUX_SOCKET" ]; then
    tmux_cmd kill-server 2>/dev/null || true
    TMUX_SOCKET=""
  fi
  if [ -n "$TMUX_DIR" ]; then
    rm -rf "$TMUX_DIR"
    TMUX_DIR=""
  fi
}
