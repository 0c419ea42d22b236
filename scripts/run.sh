#!/usr/bin/env bash
# Builds swaying-column and runs it. Without a display, runs it under a virtual X server
# for a few seconds and saves a screenshot of its window instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSWAYING_COLUMN_TESTS=OFF -DSWAYING_COLUMN_BENCH=OFF >/dev/null
cmake --build "$build" --target swaying-column -j "$(nproc)"

if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then
  exec "$build/swaying-column"
fi
echo "No display: running under a virtual X server for a few seconds."
"$root/scripts/xvfb-screenshot.sh" "$build/swaying-column" "$build/screenshot.png" 3
