#!/usr/bin/env bash
# Measures swaying-column against the hand-written reference (bench/reference.c) on a
# private Xvfb, with the frame meter (bench/frame_meter.cpp), and prints the tables.
#
#   bench/run-side-by-side.sh
#
# 1. Side by side: the program (A) and the reference (B) run alternately, A B A B ..., each
#    run measured after a warm-up; the table gives medians with min–max and the median of
#    the pair-by-pair ratios A/B. Then all of it again with LP_NUM_THREADS=1, where Mesa's
#    llvmpipe rasterises on one worker thread and CPU figures are steadier.
# 2. Capture: the program with OF_CAPTURE (A) against itself without (B), alternately.
# 3. Pacing: the sketch with setFrameRate 30 and 60 (bench/pacing_app.cpp).
# 4. Instructions per frame of both, and of the program captured, under callgrind, a plot
#    of frame intervals (uncapped and paced at 60) and the micro-benchmarks.
#
# Everything lands in build-bench/bench-results/. Only ratios from one run mean anything:
# frame rates on a shared machine drift by several per cent from run to run.
#   BENCH_PAIRS   pairs per side-by-side table (default 20; at least 10 make sense)
#   BENCH_WARMUP  frames skipped before measuring (default 200)
#   BENCH_FRAMES  frames measured in each run (default 600)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../scripts/build-lib.sh
. "$here/../scripts/build-lib.sh"
# shellcheck source=../scripts/xvfb-lib.sh
. "$here/../scripts/xvfb-lib.sh"
root=$SC_ROOT
build="$root/build-bench"
out="$build/bench-results"
pairs=${BENCH_PAIRS:-20}
warmup=${BENCH_WARMUP:-200}
frames=${BENCH_FRAMES:-600}

"$root/scripts/install-deps.sh" --test
sc_build --quiet build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -- swaying-column reference \
  frame_meter frame_meter_run pacing_app summarise micro_benchmarks

program="$build/swaying-column"
reference="$build/bench/reference"
pacing="$build/bench/pacing_app"
meter="$build/bench/frame_meter_run"
rm -rf "$out"
mkdir -p "$out"

# The callgrind runs, in the background so that a signal ends them and the script at once.
counting=""
trap 'for pid in $counting; do xvfb_end_process "$pid"; done; xvfb_stop' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
XVFB_SCREEN=1280x1024x24 xvfb_start
export DISPLAY=$XVFB_DISPLAY

# One measured run: measure INTERVALS-FILE PROGRAM [ARGS...] → the meter's line.
# The meter ends the program itself; the time-out only catches one that never swaps.
measure() {
  local intervals=$1 line
  shift
  line=$(FRAME_METER_INTERVALS=$intervals FRAME_METER_WARMUP=$warmup \
         FRAME_METER_FRAMES=$frames timeout 300 "$meter" "$@" 2>&1 >/dev/null \
         | grep '^frame-meter:' || true)
  if [[ -z "$line" ]]; then
    echo "no measurement from $*" >&2
    return 1
  fi
  echo "$line"
}

FRAME_METER_RENDERER="$out/renderer.txt" FRAME_METER_WARMUP=1 FRAME_METER_FRAMES=1 \
  timeout 60 "$meter" "$reference" >/dev/null 2>&1 || true
{
  echo "machine: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores, $(uname -sr)"
  cat "$out/renderer.txt"
  echo "Xvfb screen ${XVFB_SCREEN:-1280x1024x24}, window 1024x768, $pairs pairs," \
       "$warmup warm-up frames, $frames measured frames a run"
} >"$out/machine.txt"
cat "$out/machine.txt"

# side_by_side NAME [A-COMMAND... -- B-COMMAND...]: the program against the reference
# unless two commands are given.
side_by_side() {
  local name=$1 results="$out/side-by-side-$1.txt" a=("$program") b=("$reference")
  shift
  if [[ $# -gt 0 ]]; then
    a=()
    while [[ $1 != -- ]]; do a+=("$1"); shift; done
    shift
    b=("$@")
  fi
  : >"$results"
  for ((i = 1; i <= pairs; i++)); do
    echo "A $i $(measure "$out/intervals-$name-A-$i.txt" "${a[@]}")" >>"$results"
    echo "B $i $(measure "$out/intervals-$name-B-$i.txt" "${b[@]}")" >>"$results"
  done
  "$build/bench/summarise" "$results" >"$out/table-$name.md"
}

echo
echo "Side by side, llvmpipe with its default threads:"
side_by_side default
cat "$out/table-default.md"

echo
echo "Side by side, LP_NUM_THREADS=1:"
LP_NUM_THREADS=1 side_by_side one-thread
cat "$out/table-one-thread.md"

echo
echo "Capture: the program with OF_CAPTURE (A) against the program (B):"
side_by_side capture /usr/bin/env OF_CAPTURE="$out/capture.txt" "$program" -- "$program"
cat "$out/table-capture.md"

echo
echo "Pacing (setFrameRate), the sketch on the runtime:"
# One row of the pacing table from a meter line: pacing_row LABEL LINE
pacing_row() {
  echo "$2" | tr ' ' '\n' | awk -F= -v label="$1" '
    { v[$1] = $2 }
    END {
      printf "| %s | %.2f | %.2f ± %.2f | %.2f / %.2f / %.2f | %.1f (%.1f) |\n", label,
        v["fps"], v["interval_mean_ms"], v["interval_sd_ms"], v["interval_p50_ms"],
        v["interval_p99_ms"], v["interval_max_ms"], v["cpu_ms_per_frame"] * v["fps"] / 10,
        v["main_cpu_ms_per_frame"] * v["fps"] / 10
    }'
}
{
  echo "| target | frames per second | interval mean ± sd, ms | p50 / p99 / max, ms |" \
       "CPU, % of one core: all threads (main thread) |"
  echo "|---|---|---|---|---|"
  pacing_row "none (first run above)" "$(sed -n 's/^A 1 //p' "$out/side-by-side-default.txt")"
  for rate in 30 60; do
    # Ten seconds of frames at each rate.
    pacing_row "$rate" "$(frames=$((rate * 10)) measure "$out/intervals-paced-$rate.txt" \
                            "$pacing" "$rate")"
  done
} >"$out/table-pacing.md"
cat "$out/table-pacing.md"

echo
echo "Instructions per frame under callgrind, a count that machine load does not change:"
# LP_NUM_THREADS=0 rasterises on the main thread, so one thread does all of a frame's work.
# The meter has callgrind count its measured frames alone, in a dump of their own (.1).
# `exec`, so that the background job's process is timeout itself, which passes a SIGTERM
# from the exit trap on to valgrind.
run_callgrind() {
  exec env LP_NUM_THREADS=0 LD_PRELOAD="$build/bench/libframe_meter.so" ${3:+OF_CAPTURE=$3} \
    FRAME_METER_WARMUP=100 FRAME_METER_FRAMES=200 timeout 600 valgrind --tool=callgrind \
    --callgrind-out-file="$out/callgrind-$1.out" "$2" >/dev/null 2>"$out/callgrind-$1.log"
}
instructions_per_frame() {
  awk '/^summary:/ { printf "%.0f\n", $2 / 200 }' "$out/callgrind-$1.out.1"
}
run_callgrind program "$program" &
counting=$!
run_callgrind reference "$reference" &
counting="$counting $!"
run_callgrind captured "$program" "$out/callgrind-capture.txt" &
counting="$counting $!"
for pid in $counting; do wait "$pid" || true; done
counting=""
instructions_per_frame program >"$out/instructions-program.txt"
instructions_per_frame reference >"$out/instructions-reference.txt"
instructions_per_frame captured >"$out/instructions-captured.txt"
{
  echo "| instructions per frame | swaying-column | reference | ratio |"
  echo "|---|---|---|---|"
  paste "$out/instructions-program.txt" "$out/instructions-reference.txt" |
    awk '{ printf "| all, 200 frames, one thread | %d | %d | %.4f |\n", $1, $2, $1 / $2 }'
  paste "$out/instructions-captured.txt" "$out/instructions-program.txt" |
    awk '{ printf "| captured (OF_CAPTURE) against uncaptured | %d | %d | %.4f |\n", $1, $2, $1 / $2 }'
} >"$out/table-instructions.md"
cat "$out/table-instructions.md"

"$root/bench/plot-frame-intervals.sh" "$out/intervals-default-A-1.txt" \
  "$out/intervals-paced-60.txt" "$out/frame-intervals.png"
echo
echo "Frame-interval plot: $out/frame-intervals.png"

echo
echo "Micro-benchmarks on the recording fake (a faked GL call costs some tens of ns):"
"$build/bench/micro_benchmarks" --benchmark_min_time=0.1 --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true 2>&1 | tee "$out/micro.txt"
