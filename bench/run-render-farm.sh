#!/usr/bin/env bash
# Measures a render split into chunks on one machine: swaying-column-record making a
# 1024 x 768 timeline of 2400 frames at 60 fps to MP4
#   whole      in one process
#   chunks     as 4 and as 8 chunks (--chunk K/N) run at once, then --join, wall time of each
#   ahead      --range A:A+60 for A from 0 to 2340: the time above A = 0 is what running the
#              A frames before the range costs (setup, update and draw, no read-back and
#              no encoding), and per frame run ahead
# Each figure is the median of BENCH_REPEATS runs (default 3), the kinds taken in turn.
# Prints Markdown tables and leaves the raw lines in build-bench/bench-results/render-farm.txt.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../scripts/build-lib.sh
. "$here/../scripts/build-lib.sh"
root=$SC_ROOT
build="$root/build-bench"
out="$build/bench-results"
repeats=${BENCH_REPEATS:-3}
frames=2400

"$root/scripts/install-deps.sh" --test
sc_build --quiet build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -- swaying-column-record
record=$build/record/swaying-column-record
mkdir -p "$out"
raw="$out/render-farm.txt"
: >"$raw"
scratch=$(mktemp -d -t swaying-column-farm.XXXXXX)
trap 'rm -rf "$scratch"' EXIT

# Wall seconds of the command, to the millisecond.
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", e - s }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

whole() { "$record" --out "$scratch/whole.mp4" --frames $frames; }
# chunks N: all N at once.
chunks() {
  local n=$1 k pids=()
  for ((k = 0; k < n; k++)); do
    "$record" --out "$scratch/part-$n-$k.mp4" --frames $frames --chunk "$k/$n" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid"; done
}
join() {
  local n=$1 k parts=()
  for ((k = 0; k < n; k++)); do parts+=("$scratch/part-$n-$k.mp4"); done
  "$record" --join "$scratch/joined-$n.mp4" "${parts[@]}"
}
ahead() { "$record" --out "$scratch/range.mp4" --frames $frames --range "$1:$(($1 + 60))"; }

starts=(0 600 1200 1800 2340)
declare -A t
for ((i = 1; i <= repeats; i++)); do
  t[whole]+="$(seconds whole) "
  for n in 4 8; do
    t[chunks$n]+="$(seconds chunks $n) "
    t[join$n]+="$(seconds join $n) "
  done
  for a in "${starts[@]}"; do t[ahead$a]+="$(seconds ahead "$a") "; done
  echo "run $i: $(for key in "${!t[@]}"; do last=${t[$key]% }; printf '%s=%s ' "$key" "${last##* }"; done)" >>"$raw"
done
# shellcheck disable=SC2086  # each entry is a list of times
m() { printf '%s\n' ${t[$1]} | median; }

whole_s=$(m whole)
echo "| render of $frames frames | wall time, s | frames a second | speed-up over whole |"
echo "|---|---|---|---|"
awk -v s="$whole_s" -v n=$frames 'BEGIN { printf "| whole, one process | %.2f | %.0f | 1.00 |\n", s, n / s }'
for n in 4 8; do
  awk -v label="$n chunks at once, then the join" -v c="$(m chunks$n)" -v j="$(m join$n)" \
    -v s="$whole_s" -v n=$frames 'BEGIN {
      printf "| %s | %.2f + %.3f | %.0f | %.2f |\n", label, c, j, n / (c + j), s / (c + j) }'
done
echo
echo "| range start A | --range A:A+60 takes, s | of which running A frames ahead, s | per frame ahead, ms |"
echo "|---|---|---|---|"
base=$(m ahead0)
for a in "${starts[@]}"; do
  awk -v a="$a" -v s="$(m "ahead$a")" -v b="$base" 'BEGIN {
    per = a > 0 ? sprintf("%.2f", 1000 * (s - b) / a) : "-"
    printf "| %d | %.2f | %.2f | %s |\n", a, s, s - b, per }'
done
