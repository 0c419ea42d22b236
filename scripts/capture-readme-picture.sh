#!/usr/bin/env bash
# Regenerates docs/swaying-column.gif, the README's picture: builds swaying-column, runs it
# on a private Xvfb, reads its window back for one breath of the column (about 6.3 s) and
# turns those real frames into a small looping GIF, played at the pace they were read.
# Needs what scripts/install-deps.sh installs; works without any DISPLAY.
# Usage: scripts/capture-readme-picture.sh [OUT.gif]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${1:-$root/docs/swaying-column.gif}
count=63      # frames, one every 0.1 s: one period of the breathing, so the loop closes
interval_ms=100
scale=50%     # 1024 x 768 -> 512 x 384
# shellcheck source=xvfb-lib.sh
. "$root/scripts/xvfb-lib.sh"

"$root/scripts/install-deps.sh"
build="$root/build-picture"  # its own tree: a developer build keeps its settings
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSWAYING_COLUMN_TESTS=OFF \
  -DSWAYING_COLUMN_BENCH=OFF >/dev/null
cmake --build "$build" --target swaying-column -j "$(nproc)" >/dev/null
program="$build/swaying-column"

program_pid=""
frames=""
cleanup() {
  [ -z "$program_pid" ] || xvfb_end_process "$program_pid"
  [ -z "$frames" ] || rm -rf "$frames"
  xvfb_stop
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

xvfb_start
export DISPLAY=$XVFB_DISPLAY
frames=$(mktemp -d -t swaying-column-frames.XXXXXX)
"$program" </dev/null >"$frames/program.log" 2>&1 &
program_pid=$!

window=$(xvfb_wait_window "$program_pid") || {
  cat "$frames/program.log" >&2
  echo "swaying-column showed no window within 20 s" >&2
  exit 1
}

# With no window manager the window sits at -1,-1; only on-screen pixels can be read.
xdotool windowmove "$window" 0 0
sleep 1

now_ms() { echo $(($(date +%s%N) / 1000000)); }
start=$(now_ms)
for ((k = 0; k < count; k++)); do
  while (($(now_ms) - start < k * interval_ms)); do sleep 0.005; done
  import -silent -window "$window" "$frames/$(printf %04d "$k").png"
done
elapsed=$(($(now_ms) - start))
kill -0 "$program_pid" 2>/dev/null || { echo "the program ended while being captured" >&2; exit 1; }

# Each frame is shown for the time that passed between reads (0.1 s unless the machine
# could not keep up), in hundredths of a second.
delay=$(((elapsed + count * 5) / (count * 10)))
mkdir -p "$(dirname "$out")"
convert -delay "$delay" -loop 0 "$frames"/*.png -resize "$scale" +dither -colors 8 \
  -layers Optimize "$out"
echo "$count frames, $delay/100 s each: $out ($(du -k "$out" | cut -f1) KB)"
