#!/usr/bin/env bash
# Builds swaying-column and runs it. Without a display, runs it under a virtual X server
# for a few seconds and saves a screenshot of its window instead.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=build-lib.sh
. "$here/build-lib.sh"

"$here/install-deps.sh"
sc_build build -DCMAKE_BUILD_TYPE=Release -DSWAYING_COLUMN_TESTS=OFF \
  -DSWAYING_COLUMN_BENCH=OFF -- swaying-column
program=$SC_ROOT/build/swaying-column

if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then
  exec "$program"
fi
echo "No display: running under a virtual X server for a few seconds."
"$here/xvfb-screenshot.sh" "$program" "$SC_ROOT/build/screenshot.png" 3
