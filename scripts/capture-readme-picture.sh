#!/usr/bin/env bash
# Regenerates docs/swaying-column.gif, the README's picture: builds swaying-column, runs it
# on a private Xvfb, reads its window back for one breath of the column (about 6.3 s) and
# turns those real frames into a small looping GIF, played at the pace they were read.
# Needs what scripts/install-deps.sh installs; works without any DISPLAY.
# Usage: scripts/capture-readme-picture.sh [OUT.gif]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=build-lib.sh
. "$here/build-lib.sh"
# shellcheck source=xvfb-lib.sh
. "$here/xvfb-lib.sh"
out=${1:-$SC_ROOT/docs/swaying-column.gif}
count=63      # frames, one every 0.1 s: one period of the breathing, so the loop closes
interval_ms=100
scale=50%     # 1024 x 768 -> 512 x 384

"$here/install-deps.sh"
# Its own tree: a developer build keeps its settings.
sc_build --quiet build-picture -DCMAKE_BUILD_TYPE=Release -DSWAYING_COLUMN_TESTS=OFF \
  -DSWAYING_COLUMN_BENCH=OFF -- swaying-column

frames=""
# shellcheck disable=SC2016  # expanded when the trap runs
xvfb_trap_cleanup '[ -z "$frames" ] || rm -rf "$frames"'
frames=$(mktemp -d -t swaying-column-frames.XXXXXX)
xvfb_launch "$SC_ROOT/build-picture/swaying-column"
xvfb_sleep 1

now_ms() { echo $(($(date +%s%N) / 1000000)); }
start=$(now_ms)
for ((k = 0; k < count; k++)); do
  while (($(now_ms) - start < k * interval_ms)); do sleep 0.005; done
  import -silent -window "$XVFB_WINDOW" "$frames/$(printf %04d "$k").png"
done
elapsed=$(($(now_ms) - start))
kill -0 "$XVFB_PROGRAM_PID" 2>/dev/null || { echo "the program ended while being captured" >&2; exit 1; }

# Each frame is shown for the time that passed between reads (0.1 s unless the machine
# could not keep up), in hundredths of a second.
delay=$(((elapsed + count * 5) / (count * 10)))
mkdir -p "$(dirname "$out")"
convert -delay "$delay" -loop 0 "$frames"/*.png -resize "$scale" +dither -colors 8 \
  -layers Optimize "$out"
echo "$count frames, $delay/100 s each: $out ($(du -k "$out" | cut -f1) KB)"
