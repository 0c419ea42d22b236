#!/usr/bin/env bash
# Runs PROGRAM on a private Xvfb for SECONDS (default 3) and saves a PNG of its
# window. Needs xwininfo (x11-utils) and ImageMagick's import, and xdotool for a
# window that hangs off screen; works without any DISPLAY.
# Usage: scripts/xvfb-screenshot.sh PROGRAM OUT.png [SECONDS]
set -euo pipefail

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 PROGRAM OUT.png [SECONDS]" >&2
  exit 2
fi
program=$1
out=$2
seconds=${3:-3}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=xvfb-lib.sh
. "$here/xvfb-lib.sh"

program_pid=""
program_log=""
sleep_pid=""
cleanup() {
  [ -z "$sleep_pid" ] || kill "$sleep_pid" 2>/dev/null || true
  [ -z "$program_pid" ] || xvfb_end_process "$program_pid"
  [ -z "$program_log" ] || rm -f "$program_log"
  xvfb_stop
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

program_failed() {
  echo "$program $1; its output:" >&2
  cat "$program_log" >&2
  exit 1
}

xvfb_start
export DISPLAY=$XVFB_DISPLAY
program_log=$(mktemp -t xvfb-program.XXXXXX)
"$program" </dev/null >"$program_log" 2>&1 &
program_pid=$!

if ! window=$(xvfb_wait_window "$program_pid"); then
  kill -0 "$program_pid" 2>/dev/null || program_failed "exited before showing a window"
  program_failed "showed no window within 20 s"
fi

# With no window manager an unplaced window sits at -1,-1, partly off screen,
# and only on-screen pixels can be read: move it fully into view first. The
# program then has SECONDS to redraw what the move exposed.
if command -v xdotool >/dev/null; then
  xdotool windowmove "$window" 0 0
else
  echo "xdotool not found: the window stays where it is; off-screen parts are cut" >&2
fi
# Waited on in the background so that a signal ends this script at once.
sleep "$seconds" &
sleep_pid=$!
wait "$sleep_pid"
sleep_pid=""
kill -0 "$program_pid" 2>/dev/null || program_failed "exited within $seconds s"

mkdir -p "$(dirname "$out")"
import -window "$window" "$out"
echo "screenshot: $(cd "$(dirname "$out")" && pwd)/$(basename "$out")"
