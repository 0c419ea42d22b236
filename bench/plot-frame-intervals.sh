#!/usr/bin/env bash
# Plots two files of frame intervals written by the frame meter (one interval in ms a
# line, in frame order) as a PNG: the uncapped program above, the paced one below.
#   bench/plot-frame-intervals.sh UNCAPPED PACED OUT.png
set -euo pipefail
[[ $# -eq 3 ]] || { echo "usage: $0 UNCAPPED PACED OUT.png" >&2; exit 2; }
command -v gnuplot >/dev/null || { echo "gnuplot not found (Debian: gnuplot-nox)" >&2; exit 1; }

gnuplot <<GNUPLOT
set terminal pngcairo size 900,600 font "sans,10"
set output "$3"
set multiplot layout 2,1 title "swaying-column under Xvfb and llvmpipe: time between buffer swaps"
set xlabel "frame"
set ylabel "interval, ms"
set grid ytics
set yrange [0:*]
set key top right
plot "$1" using 0:1 with points pt 7 ps 0.3 lc rgb "#008c69" title "uncapped (vertical sync has no effect on Xvfb)"
set yrange [0:*]
plot "$2" using 0:1 with points pt 7 ps 0.3 lc rgb "#1f4e9c" title "setFrameRate(60): 16 ms sleeps in whole milliseconds"
unset multiplot
GNUPLOT
