# A headless Chromium for the end-to-end tests: Debian's chromium with a new empty
# profile, no network of its own (no updates, sync or background requests) and a
# DevTools port on loopback through which tests/e2e_helpers/browser_page drives it.
#
# Use (bash):
#   source "$TAV_SOURCE/tests/e2e_lib/browser.sh"
#   browser_available || exit 77      chromium is installed
#   browser_start URL [W H]           opens URL in a W x H window (default 1280 x 900);
#                                     sets BROWSER_PORT (the DevTools port)
#   browser_page COMMAND...           runs browser_page against it (see its header)
#   page_field ID                     the script that gives the text of the page's
#                                     grid field ID (l<line>-name, l<line>-activity)
#   browser_stop                      ends it and its helpers; call it from the
#                                     script's EXIT trap
#
# --no-sandbox is given only when running as root, where Chromium's sandbox cannot
# start; an ordinary user keeps it.

source "$(dirname "${BASH_SOURCE[0]}")/wait.sh"

BROWSER_PID=""
BROWSER_PROFILE=""
BROWSER_PORT=""

browser_command() {
  command -v chromium || command -v chromium-browser
}

browser_available() {
  browser_command >/dev/null
}

browser_flags() {
  printf '%s\n' --headless --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    "--user-data-dir=$BROWSER_PROFILE"
  [ "$(id -u)" -eq 0 ] && printf '%s\n' --no-sandbox
  return 0
}

browser_start() {
  BROWSER_PROFILE=$(mktemp -d)
  local flags
  mapfile -t flags < <(browser_flags)
  # A session of its own, so that browser_stop ends its helper processes with it.
  setsid "$(browser_command)" "${flags[@]}" "--window-size=${2:-1280},${3:-900}" \
    --remote-debugging-address=127.0.0.1 \
    --remote-debugging-port=0 "$1" >"$BROWSER_PROFILE.log" 2>&1 &
  BROWSER_PID=$!
  if wait_until test -s "$BROWSER_PROFILE/DevToolsActivePort"; then
    BROWSER_PORT=$(head -n 1 "$BROWSER_PROFILE/DevToolsActivePort")
    return 0
  fi
  echo "chromium did not start:" >&2
  cat "$BROWSER_PROFILE.log" >&2
  return 1
}

browser_page() {
  "$TAV_TEST_HELPERS/browser_page" "$BROWSER_PORT" "$@"
}

page_field() {
  printf "document.getElementById('%s').textContent" "$1"
}

# Whether the browser's session (its helper processes) has ended.
browser_helpers_ended() {
  ! kill -0 -- "-$BROWSER_PID" 2>/dev/null
}

browser_stop() {
  if [ -n "$BROWSER_PID" ]; then
    kill -TERM -- "-$BROWSER_PID" 2>/dev/null || true
    wait "$BROWSER_PID" 2>/dev/null || true
    wait_until browser_helpers_ended || true
    BROWSER_PID=""
  fi
  if [ -n "$BROWSER_PROFILE" ]; then
    rm -rf "$BROWSER_PROFILE" "$BROWSER_PROFILE.log"
    BROWSER_PROFILE=""
  fi
}
