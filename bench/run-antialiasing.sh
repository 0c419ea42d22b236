#!/usr/bin/env bash
# What anti-aliasing at 4 samples costs a frame of the sketch at 1024 x 768 in the headless
# window with its read-back (bench/antialiasing_rate): timed, off and on in turn, one of each
# a round, BENCH_ROUNDS rounds (default 7) of 600 frames, the time a frame the median of the
# rounds with min-max and the ratio the median of the rounds' own ratios; then instructions
# a frame under callgrind with llvmpipe rasterising on the calling thread (LP_NUM_THREADS=0),
# which the machine's load does not move: the difference of a 30-frame and a 10-frame run,
# over 20. Prints a Markdown table and the range of the load average, and leaves the raw
# lines in build-bench/bench-results/antialiasing.txt.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../scripts/build-lib.sh
. "$here/../scripts/build-lib.sh"
root=$SC_ROOT
build="$root/build-bench"
out="$build/bench-results"
rounds=${BENCH_ROUNDS:-7}

sc_build --quiet build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -- antialiasing_rate
mkdir -p "$out"
raw="$out/antialiasing.txt"
: >"$raw"
rate="$build/bench/antialiasing_rate"
scratch=$(mktemp -d -t swaying-column-aa.XXXXXX)
trap 'rm -rf "$scratch"' EXIT

loads=()
for ((r = 1; r <= rounds; r++)); do
  loads+=("$(cut -d' ' -f1 /proc/loadavg)")
  for samples in 0 4; do
    "$rate" 600 "$samples" | awk -v r="$r" -v s="$samples" '{ print "timed", r, s, $(NF-3) }' >>"$raw"
  done
done
loads+=("$(cut -d' ' -f1 /proc/loadavg)")

for samples in 0 4; do
  for frames in 10 30; do
    LP_NUM_THREADS=0 valgrind --tool=callgrind --callgrind-out-file="$scratch/cg" \
      "$rate" "$frames" "$samples" >/dev/null 2>"$scratch/log" || { cat "$scratch/log" >&2; exit 1; }
    awk -v s="$samples" -v f="$frames" '/^summary:/ { print "instructions", s, f, $2 }' "$scratch/cg" >>"$raw"
  done
done

awk -v loads="${loads[*]}" '
  function median(a, n,   i, j, t) {
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  function range(a, n,   i, lo, hi) {
    lo = hi = a[1]
    for (i = 2; i <= n; i++) { if (a[i] < lo) lo = a[i]; if (a[i] > hi) hi = a[i] }
    return sprintf("%.2f–%.2f", lo, hi)
  }
  $1 == "timed" { ms[$3, $2] = $4; n = $2 > n ? $2 : n }
  $1 == "instructions" { ir[$2, $3] = $4 }
  END {
    for (r = 1; r <= n; r++) { off[r] = ms[0, r]; on[r] = ms[4, r]; ratio[r] = on[r] / off[r]; extra[r] = on[r] - off[r] }
    print "| figure | off | 4 samples | 4 samples / off |"
    print "|---|---|---|---|"
    printf "| ms a frame, timed | %.2f (%s) | %.2f (%s) | %.2f (%s) |\n", median(off, n), range(off, n),
      median(on, n), range(on, n), median(ratio, n), range(ratio, n)
    printf "| ms a frame more, timed | | %.2f (%s) | |\n", median(extra, n), range(extra, n)
    offIr = (ir[0, 30] - ir[0, 10]) / 20; onIr = (ir[4, 30] - ir[4, 10]) / 20
    printf "| M instructions a frame, callgrind | %.1f | %.1f | %.2f |\n", offIr / 1e6, onIr / 1e6, onIr / offIr
    split(loads, l, " "); m = length(l)
    printf "\nload %s\n", range(l, m)
  }' "$raw"
