#!/usr/bin/env bash
# Regenerates docs/swaying-column.gif, the README's picture, with the recorder: builds
# swaying-column-record and renders the program's own 1024 x 768 picture headless on a
# fixed clock, written at half size (512 x 384, each pixel the mean of four).
#
# One period of the breathing is 2 pi s. A GIF's frame delays are whole centiseconds, so
# the loop lasts a whole number of them: 157 frames at 25 fps (4 cs each) last 6.28 s,
# 3.2 ms short of 2 pi, the closest any GIF can be. The sideways sway has a period of its
# own (2 pi / 0.23, about 27.3 s), so it does not close at the loop's seam.
# Needs what scripts/install-deps.sh installs; works without any display.
# Usage: scripts/capture-readme-picture.sh [OUT.gif]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=build-lib.sh
. "$here/build-lib.sh"
out=${1:-$SC_ROOT/docs/swaying-column.gif}
frames=157
fps=25

"$here/install-deps.sh"
# Its own tree: a developer build keeps its settings.
sc_build --quiet build-picture -DCMAKE_BUILD_TYPE=Release -DSWAYING_COLUMN_TESTS=OFF \
  -DSWAYING_COLUMN_BENCH=OFF -- swaying-column-record
"$SC_ROOT/build-picture/record/swaying-column-record" --out "$out" --frames "$frames" \
  --fps "$fps" --size 1024x768 --out-size 512x384
echo "$out"
