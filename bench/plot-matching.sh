#!/usr/bin/env bash
# Plots the matching time against the number of pictures from the matching
# benchmark's output (bench/results/matching.json) into docs/performance-matching.png.
set -euo pipefail
cd "$(dirname "$0")/.."
table=bench/results/matching.dat
python3 - bench/results/matching.json >"$table" <<'PY'
import json, sys
rows = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    name, n = b["name"].split("/")[:2]
    seconds = b["real_time"] / 1000.0 if b["time_unit"] == "ms" else b["real_time"]
    rows.setdefault(int(n), {})[name] = seconds
print("# pictures  linear_s  fast_s  fast_all_cores_s")
for n in sorted(rows):
    r = rows[n]
    print(n, *(r.get(k, "NaN") for k in ("LinearScan", "Fast", "FastAllCores")))
PY
gnuplot <<GP
set terminal pngcairo size 800,520 font ",11"
set output "docs/performance-matching.png"
set title "Matching each picture against all earlier ones (crops of real photos)"
set xlabel "pictures"
set ylabel "seconds"
set logscale xy
set xrange [700:140000]
set format x "%.0s%c"
set key top left
set grid
plot "$table" using 1:2 with linespoints lw 2 title "linear scan of every earlier picture", \
     "$table" using 1:3 with linespoints lw 2 title "overlap bound, one thread (as in the search)", \
     "$table" using 1:4 with linespoints lw 2 title "overlap bound, all cores"
GP
echo "docs/performance-matching.png"
