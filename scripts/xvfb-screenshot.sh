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

xvfb_trap_cleanup
xvfb_launch "$program"
# The program has SECONDS to redraw what the move into view exposed.
xvfb_sleep "$seconds"
if ! kill -0 "$XVFB_PROGRAM_PID" 2>/dev/null; then
  echo "$program exited within $seconds s; its output:" >&2
  cat "$XVFB_PROGRAM_LOG" >&2
  exit 1
fi

mkdir -p "$(dirname "$out")"
import -window "$XVFB_WINDOW" "$out"
echo "screenshot: $(cd "$(dirname "$out")" && pwd)/$(basename "$out")"
