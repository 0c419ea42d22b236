#!/usr/bin/env bash
# Instructions per call of the picture benchmarks (an image drawn a thousand times, a
# render target begun and ended, a shader begun with three uniforms and ended) and of the
# same GL calls by hand, under callgrind on the recording fake, which the machine's load
# does not move. Each benchmark dumps the counts of its own loop (see micro_benchmarks.cpp);
# this divides each by its iterations and prints the ratios.
#   bench/count-picture-instructions.sh [BUILD_DIR]   (default build-test, built with tests)
set -euo pipefail
build=${1:-build-test}
bench=$build/bench/micro_benchmarks
[ -x "$bench" ] || { echo "no $bench: build the tree with its tests and benchmarks first" >&2; exit 1; }
out=$(mktemp -d -t picture-instructions.XXXXXX)
trap 'rm -rf "$out"' EXIT

valgrind --tool=callgrind --callgrind-out-file="$out/cg.out" "$bench" \
  --benchmark_filter='ImageDraw|TextureDraw|FboBeginEnd|FramebufferBeginEnd|ShaderFrame|ProgramFrame' \
  --benchmark_min_time=0.05 >/dev/null 2>"$out/log" ||
  { cat "$out/log" >&2; exit 1; }

# The last dump of each benchmark is its measured run: "NAME iterations=N" and its total.
for f in "$out"/cg.out.*; do
  awk '/^desc: Trigger: Client Request: / { sub(/^desc: Trigger: Client Request: /, ""); name = $1;
                                             split($2, it, "="); n = it[2] }
       /^summary:/ { if (n > 0) printf "%s %.1f\n", name, $2 / n }' "$f"
done | awk '{ last[$1] = $2 } END { for (k in last) print k, last[k] }' | sort >"$out/counts"

ratio() {
  awk -v a="$1" -v b="$2" '$1 == a { x = $2 } $1 == b { y = $2 }
    END { printf "%-34s %10.1f  by hand %10.1f  ratio %.3f\n", a, x, y, x / y }' "$out/counts"
}
ratio BM_ofImageDraw1000 BM_bareTextureDraw1000
ratio BM_ofFboBeginEnd BM_bareFramebufferBeginEnd
ratio 'BM_ofShaderFrame<false>' BM_bareProgramFrame
ratio 'BM_ofShaderFrame<true>' BM_bareProgramFrame
