#!/usr/bin/env bash
# Measures recording against rendering, in one run, on all cores and under taskset -c 0,1:
#   live       swaying-column on a private Xvfb, frames per second by the frame meter
#   headless   the headless window rendering the sketch with no output (bench/headless_rate),
#              and with its read-back into a sink that keeps nothing (the window's share of
#              a recording)
#   recording  swaying-column-record writing 10 s at 60 fps (600 frames) of 1024 x 768 to
#              MP4, timed from outside, with its peak RSS; and 6000 frames for peak RSS
# Each figure is the median of BENCH_REPEATS runs (default 3), the three kinds taken in
# turn so that a change in the machine's load touches them alike. Prints a Markdown table
# and leaves the raw lines in build-bench/bench-results/recording.txt.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../scripts/build-lib.sh
. "$here/../scripts/build-lib.sh"
root=$SC_ROOT
build="$root/build-bench"
out="$build/bench-results"
repeats=${BENCH_REPEATS:-3}

"$root/scripts/install-deps.sh" --test
sc_build --quiet build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -- swaying-column \
  swaying-column-record headless_rate frame_meter frame_meter_run
mkdir -p "$out"
raw="$out/recording.txt"
: >"$raw"
scratch=$(mktemp -d -t swaying-column-bench.XXXXXX)
# shellcheck source=../scripts/xvfb-lib.sh
. "$here/../scripts/xvfb-lib.sh"
trap 'xvfb_stop; rm -rf "$scratch"' EXIT
XVFB_SCREEN=1280x1024x24 xvfb_start
export DISPLAY=$XVFB_DISPLAY

# Each prints one number. $pin is empty or "taskset -c 0,1".
live() {
  FRAME_METER_WARMUP=200 FRAME_METER_FRAMES=600 timeout 300 $pin \
    "$build/bench/frame_meter_run" "$build/swaying-column" 2>&1 >/dev/null |
    sed -n 's/^frame-meter:.* fps=\([0-9.]*\).*/\1/p'
}
headless() {
  timeout 300 $pin "$build/bench/headless_rate" 600 1024x768 "$@" 2>&1 |
    sed -n 's/.* \([0-9.]*\) frames per second.*/\1/p'
}
# recording FRAMES → "FPS PEAK_RSS_KIB"
recording() {
  local frames=$1
  timeout 900 /usr/bin/time -f "%e %M" -o "$scratch/time" $pin \
    "$build/record/swaying-column-record" --out "$scratch/clip.mp4" --frames "$frames" 2>/dev/null
  awk -v n="$frames" '{ printf "%.1f %d\n", n / $1, $2 }' "$scratch/time"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

row() {
  local label=$1 l=() h=() b=() r=() m600=()
  for ((i = 1; i <= repeats; i++)); do
    l+=("$(live)")
    h+=("$(headless)")
    b+=("$(headless readback)")
    read -r fps rss < <(recording 600)
    r+=("$fps")
    m600+=("$rss")
    echo "$label run $i: live ${l[-1]} headless ${h[-1]} read-back ${b[-1]} recording $fps fps, $rss KiB" >>"$raw"
  done
  read -r _ rss6000 < <(recording 6000)
  echo "$label 6000 frames: $rss6000 KiB" >>"$raw"
  local lm hm bm rm pm
  lm=$(printf '%s\n' "${l[@]}" | median)
  hm=$(printf '%s\n' "${h[@]}" | median)
  bm=$(printf '%s\n' "${b[@]}" | median)
  rm=$(printf '%s\n' "${r[@]}" | median)
  pm=$(printf '%s\n' "${m600[@]}" | median)
  awk -v label="$label" -v l="$lm" -v h="$hm" -v b="$bm" -v r="$rm" -v p6="$pm" -v p60="$rss6000" 'BEGIN {
    printf "| %s | %.1f | %.1f | %.1f | %.1f | %.3f | %.3f | %.2f | %d | %d | %.3f |\n",
      label, l, h, b, r, r / h, r / b, 600 / r, p6, p60, p60 / p6 }'
}

echo "| cores | live GLUT fps | headless fps, no output | headless fps, read-back only | recording to MP4 fps | recording / no output | recording / read-back | 10 s at 60 fps takes, s | peak RSS 600 frames, KiB | peak RSS 6000 frames, KiB | 6000 / 600 |"
echo "|---|---|---|---|---|---|---|---|---|---|---|"
pin="" row "all ($(nproc))"
pin="taskset -c 0,1" row "2 (taskset -c 0,1)"
