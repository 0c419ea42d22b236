#!/usr/bin/env bash
# Measures the recorder against its two halves run alone, on all cores and under
# taskset -c 0,1, every program timed from outside (start-up, the final flush and the
# file's completion included):
#   headless   the headless window rendering the sketch's 600 frames of 1024 x 768 with no
#              output (the render-only half: no read-back, no encoding), and with its
#              read-back into a sink that keeps nothing (the window's half of a
#              recording): bench/headless_rate, with as many rasterising threads as the
#              recorder gives the renderer (what its --verbose line says)
#   encoder    the ffmpeg command line encoding the same 600 frames, given raw in the
#              recorder's yuv420p, with the recorder's libx264 settings and thread count
#              (the other half)
#   recording  swaying-column-record writing the 10 s at 60 fps to MP4
#   peer       the hand-written peer: bench/egl_peer drawing the same frames on surfaceless
#              EGL, reading each back with glReadPixels and piping it to an ffmpeg process
#              with the same libx264 settings
# The programs are taken in turn, one of each a round, BENCH_ROUNDS rounds (default 5),
# so that a change in the machine's load touches them alike; each ratio is the median of
# the rounds' own ratios, each time the median of the rounds with min-max. Then peak memory
# recording 1920 x 1080 and 3840 x 2160, each for N and 5 N frames (flat in the length).
# Last, the time to the first frame: the record program writing one frame to PNG and to
# MP4 against egl_peer drawing and reading back one, FIRST_ROUNDS rounds (default 10).
# BENCH_BASELINE=PROGRAM adds another record program (an older build) to every round.
# Prints Markdown tables and the range of the load average (sampled each round and at the
# end), and leaves the raw lines in build-bench/bench-results/recording.txt.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../scripts/build-lib.sh
. "$here/../scripts/build-lib.sh"
root=$SC_ROOT
build="$root/build-bench"
out="$build/bench-results"
rounds=${BENCH_ROUNDS:-5}
baseline=${BENCH_BASELINE:-}
frames=600
size=1024x768

"$root/scripts/install-deps.sh" --test
sc_build --quiet build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -- swaying-column-record \
  headless_rate egl_peer
mkdir -p "$out"
raw="$out/recording.txt"
: >"$raw"
scratch=$(mktemp -d -t swaying-column-bench.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
record="$build/record/swaying-column-record"

# The recorder's own choice of threads a pool: one a core it may use, up to 4.
pool_threads() { $pin nproc | awk '{ print ($1 < 4) ? $1 : 4 }'; }
# The recorder's own choice of the renderer's threads, as its --verbose line says.
renderer_threads() {
  $pin "$record" --out "$scratch/choice.png" --frames 1 --verbose 2>&1 |
    sed -n 's/.*(LP_NUM_THREADS=\([0-9]*\)).*/\1/p'
}

# timed NAME COMMAND... runs the command under $pin and appends "NAME WALL CPU RSS" to
# $scratch/round (seconds, seconds of all threads, KiB).
timed() {
  local name=$1
  shift
  timeout 900 /usr/bin/time -f "%e %U %S %M" -o "$scratch/time" $pin "$@" >/dev/null 2>&1
  awk -v n="$name" '{ printf "%s %.3f %.3f %d\n", n, $1, $2 + $3, $4 }' "$scratch/time" >>"$scratch/round"
}

# The frames the encoder alone takes: rendered once, converted as the recorder does.
make_raw_frames() {
  mkfifo "$scratch/rgba"
  "$build/bench/headless_rate" "$frames" "$size" raw "$scratch/rgba" >/dev/null &
  ffmpeg -v error -y -f rawvideo -pix_fmt rgba -s "$size" -r 60 -i "$scratch/rgba" \
    -vf scale=out_color_matrix=bt709:out_range=tv:flags=area+accurate_rnd \
    -pix_fmt yuv420p -f rawvideo "$scratch/frames.yuv"
  wait
  rm -f "$scratch/rgba"
}

# The one-minute load average now, into $scratch/load, for the run's range beside its tables.
note_load() { cut -d' ' -f1 /proc/loadavg >>"$scratch/load"; }

one_round() {
  : >"$scratch/round"
  note_load
  local lp
  lp=$(renderer_threads)
  timed headless env LP_NUM_THREADS="$lp" "$build/bench/headless_rate" "$frames" "$size"
  timed readback env LP_NUM_THREADS="$lp" "$build/bench/headless_rate" "$frames" \
    "$size" readback
  timed encoder ffmpeg -v error -y -f rawvideo -pix_fmt yuv420p -s "$size" -r 60 \
    -i "$scratch/frames.yuv" -c:v libx264 -preset ultrafast -crf 18 \
    -threads "$(pool_threads)" "$scratch/encoder.mp4"
  timed recording "$record" --out "$scratch/clip.mp4" --frames "$frames"
  timed peer sh -c "\"\$0\" $frames $size raw | ffmpeg -v error -y -f rawvideo -pix_fmt rgba \
    -s $size -r 60 -i - -vf vflip -c:v libx264 -preset ultrafast -crf 18 -pix_fmt yuv420p \
    -threads $(pool_threads) \"\$1\"" "$build/bench/egl_peer" "$scratch/peer.mp4"
  [ -z "$baseline" ] || timed baseline "$baseline" --out "$scratch/base.mp4" --frames "$frames"
  sed "s/^/$label round $1: /" "$scratch/round" >>"$raw"
  cat "$scratch/round"
}

# Reads every round's lines; prints the table's row for $label.
summarise() {
  awk -v label="$label" -v frames="$frames" '
    function sortn(a, n,   i, j, t) { for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j-1] > a[j]; j--) { t = a[j]; a[j] = a[j-1]; a[j-1] = t } }
    function med(a, n) { sortn(a, n); return (n % 2) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
    function cell(kind, field,   i, n, v) { n = 0; for (i = 1; i <= nr; i++) if ((kind, i) in w) v[++n] = (field == "w") ? w[kind, i] : c[kind, i]; if (n == 0) return "–"; sortn(v, n); return sprintf("%.2f (%.2f–%.2f)", med(v, n), v[1], v[n]) }
    function ratio(num, den1, den2,   i, n, v, d) { n = 0; for (i = 1; i <= nr; i++) { if (!((num, i) in w) || !((den1, i) in w)) continue; d = w[den1, i]; if (den2 != "" && w[den2, i] > d) d = w[den2, i]; v[++n] = w[num, i] / d } if (n == 0) return "–"; sortn(v, n); return sprintf("%.3f (%.3f–%.3f)", med(v, n), v[1], v[n]) }
    function cpu(kind,   i, n, v) { n = 0; for (i = 1; i <= nr; i++) if ((kind, i) in c) v[++n] = 1000 * c[kind, i] / frames; if (n == 0) return "–"; sortn(v, n); return sprintf("%.2f (%.2f–%.2f)", med(v, n), v[1], v[n]) }
    /^round/ { nr++; next }
    { w[$1, nr] = $2; c[$1, nr] = $3; rss[$1, nr] = $4 }
    END {
      printf "| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", label,
        cell("headless", "w"), cell("readback", "w"), cell("encoder", "w"), cell("recording", "w"),
        ratio("recording", "headless", ""), ratio("recording", "readback", "encoder"),
        ratio("recording", "encoder", ""), cpu("recording"), cell("peer", "w"),
        ratio("recording", "peer", ""), cell("baseline", "w"), ratio("recording", "baseline", ""),
        cpu("baseline")
    }'
}

timing_table() {
  local r
  echo "| cores | render only (no read-back, no encoding), s | headless, read-back, s | encoder alone, s | recording, s | recording / render only | recording / slower half | recording / encoder alone | recording CPU ms a frame | peer (glReadPixels piped to ffmpeg), s | recording / peer | baseline, s | recording / baseline | baseline CPU ms a frame |"
  echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"
  for pin in "" "taskset -c 0,1"; do
    label=$([ -z "$pin" ] && echo "all ($(nproc))" || echo "2 ($pin)")
    for ((r = 1; r <= rounds; r++)); do
      echo round
      one_round "$r"
    done | summarise
  done
}

# Peak RSS recording SIZE for N and 5 N frames.
memory_row() {
  local size=$1 n=$2 a b
  timeout 1800 /usr/bin/time -f "%M" -o "$scratch/time" $pin "$record" --out "$scratch/m.mp4" \
    --frames "$n" --size "$size" 2>/dev/null
  a=$(cat "$scratch/time")
  timeout 1800 /usr/bin/time -f "%M" -o "$scratch/time" $pin "$record" --out "$scratch/m.mp4" \
    --frames $((5 * n)) --size "$size" 2>/dev/null
  b=$(cat "$scratch/time")
  echo "$label memory $size: $n frames $a KiB, $((5 * n)) frames $b KiB" >>"$raw"
  awk -v l="$label" -v s="$size" -v n="$n" -v a="$a" -v b="$b" \
    'BEGIN { printf "| %s | %s | %.0f MB (%d frames) | %.0f MB (%d frames) | %.3f |\n", l, s, a / 1024, n, b / 1024, 5 * n, b / a }'
}

memory_table() {
  echo "| cores | size | peak RSS | peak RSS, 5 × as long | ratio |"
  echo "|---|---|---|---|---|"
  for pin in "" "taskset -c 0,1"; do
    label=$([ -z "$pin" ] && echo "all ($(nproc))" || echo "2 ($pin)")
    memory_row 1024x768 600
    memory_row 1920x1080 120
    memory_row 3840x2160 60
  done
}

# stopwatch NAME COMMAND... appends "NAME SECONDS" to $scratch/round, to the microsecond:
# /usr/bin/time's hundredths are too coarse for a start.
stopwatch() {
  local name=$1 t0 t1
  shift
  t0=$(date +%s%N)
  "$@" >/dev/null 2>&1
  t1=$(date +%s%N)
  echo "$name $(( (t1 - t0) / 1000 ))" | awk '{ printf "%s %.6f\n", $1, $2 / 1e6 }' >>"$scratch/round"
}

# The time to the first frame: one frame, start-up and exit included, in turn; medians
# with min-max, and each program's median over the bare EGL program's.
first_frame_table() {
  local r
  pin=""
  echo "| program | first frame, ms | / bare EGL |"
  echo "|---|---|---|"
  for ((r = 1; r <= ${FIRST_ROUNDS:-10}; r++)); do
    : >"$scratch/round"
    stopwatch bare "$build/bench/egl_peer" 1 "$size"
    stopwatch png "$record" --out "$scratch/first.png" --frames 1
    stopwatch mp4 "$record" --out "$scratch/first.mp4" --frames 1
    sed "s/^/first frame round $r: /" "$scratch/round" >>"$raw"
    cat "$scratch/round"
  done | awk '
    function sortn(a, n,   i, j, t) { for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j-1] > a[j]; j--) { t = a[j]; a[j] = a[j-1]; a[j-1] = t } }
    function med(a, n) { sortn(a, n); return (n % 2) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
    { n[$1]++; v[$1, n[$1]] = 1000 * $2 }
    END {
      split("bare png mp4", kinds, " ")
      for (k = 1; k <= 3; k++) { kind = kinds[k]; for (i = 1; i <= n[kind]; i++) a[i] = v[kind, i]; m[kind] = med(a, n[kind]); lo[kind] = a[1]; hi[kind] = a[n[kind]] }
      printf "| bare EGL (egl_peer 1) | %.0f (%.0f–%.0f) | 1 |\n", m["bare"], lo["bare"], hi["bare"]
      printf "| record, one frame to PNG | %.0f (%.0f–%.0f) | %.2f |\n", m["png"], lo["png"], hi["png"], m["png"] / m["bare"]
      printf "| record, one frame to MP4 | %.0f (%.0f–%.0f) | %.2f |\n", m["mp4"], lo["mp4"], hi["mp4"], m["mp4"] / m["bare"]
    }'
}

pin="" make_raw_frames
: >"$scratch/load"
timing_table
echo
memory_table
echo
first_frame_table
note_load
echo
sort -n "$scratch/load" | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "Load average (one minute) during the run: %s to %s\n", lo, hi }' | tee -a "$raw"
