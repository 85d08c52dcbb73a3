# tavweb in the end-to-end tests.
#
# Use (bash):
#   source "$TAV_SOURCE/tests/e2e_lib/tavweb.sh"
#   port=$(tavweb_port OUT)   waits (wait.sh's bound) for the start line that tavweb,
#                             started with --listen 127.0.0.1:0 and its output to OUT,
#                             writes; prints its port, or fails when none comes
#   url=$(tavweb_url OUT)     the same, but prints the page's address (ending in "/")

source "$(dirname "${BASH_SOURCE[0]}")/wait.sh"

# Prints the port of the start line in OUT $1 and succeeds, once the line is there.
tavweb_start_line() {
  sed -n 's|^tavweb: serving the board at http://127.0.0.1:\([0-9]*\)/$|\1|p' "$1" 2>/dev/null | grep .
}

tavweb_port() {
  wait_until tavweb_start_line "$1"
}

tavweb_url() {
  local port
  port=$(tavweb_port "$1") && echo "http://127.0.0.1:$port/"
}

# tavweb_silent PORT PATH...   opens one connection to 127.0.0.1:PORT for each PATH,
#                              asks for it, and reads nothing; the connections stay
#                              open in TAVWEB_SILENT until tavweb_silent_close
TAVWEB_SILENT=()

tavweb_silent() {
  local port=$1 path fd
  shift
  for path in "$@"; do
    exec {fd}<>"/dev/tcp/127.0.0.1/$port" || return 1
    printf 'GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n' "$path" >&"$fd"
    TAVWEB_SILENT+=("$fd")
  done
}

tavweb_silent_close() {
  local fd
  for fd in "${TAVWEB_SILENT[@]}"; do exec {fd}>&-; done
  TAVWEB_SILENT=()
}
