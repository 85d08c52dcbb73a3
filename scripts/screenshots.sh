#!/usr/bin/env bash
# Makes the README's screenshots from the real programs. The demo (scripts/demo.sh:
# tavsim playing the host, tavlix in its frame, tavweb beside it) runs in an 80x25
# tmux pane; once callers are on line, the pane's screen with its colours becomes HTML
# (aha) and a PNG (headless chromium), and the page tavweb serves at that moment
# becomes a PNG in the same browser.
#
#   scripts/screenshots.sh [OUTPUT_DIR]    default: docs/screenshots
#
# With TAV_BIN set to a directory that holds the programs, nothing is built; the
# browser helper is taken from TAV_TEST_HELPERS (default build/test_helpers).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/screenshots}
if [ -z "${TAV_BIN:-}" ]; then
  "$root/scripts/ensure_packages.sh"
  (cd "$root" && cmake --preset default >/dev/null && cmake --build --preset default >/dev/null)
  TAV_BIN=$root/build/bin
fi
export TAV_TEST_HELPERS=${TAV_TEST_HELPERS:-$root/build/test_helpers}
source "$root/tests/e2e_lib/tmux.sh"
source "$root/tests/e2e_lib/browser.sh"

work=$(mktemp -d)
trap 'browser_stop; rm -rf "$work"' EXIT
mkdir -p "$out"

LANG=C.UTF-8 tmux_start \
  "TAV_BIN=$TAV_BIN TAV_WEB_LISTEN=127.0.0.1:0 $root/scripts/demo.sh $work/board"
tmux_wait_for "Web page: http://"
tmux_wait_for "Answering: CONNECT|Logging on|Reading|Downloading" 30
sleep 2  # past the flash of the last change
url=$(tmux_capture | sed -n 's|.*Web page: \(http://[^ ]*\).*|\1|p')

# The terminal: aha keeps the colours; the font is the one the page uses too.
{
  printf '<!DOCTYPE html><html><head><meta charset="utf-8"><style>'
  printf 'body{margin:0;background:#000}pre{margin:8px;font:16px/1.2 "DejaVu Sans Mono",monospace;color:#aaa}'
  printf '</style></head><body><pre>'
  tmux_capture -e | aha --no-header --black
  printf '</pre></body></html>\n'
} >"$work/terminal.html"
browser_start "file://$work/terminal.html" 800 660
browser_page "wait=document.readyState === 'complete'" screenshot | base64 -d \
  >"$out/terminal-demo.png"
browser_stop

# The page, with the board its event stream sent.
browser_start "$url" 1000 1250
browser_page "wait=document.readyState === 'complete'" \
  "wait=document.getElementById('status').textContent === ''" \
  "wait=document.fonts.status === 'loaded'" screenshot | base64 -d >"$out/web-page.png"
browser_stop
tmux_send Escape
tmux_wait_exit 30 >/dev/null
echo "screenshots in $out: terminal-demo.png web-page.png"
