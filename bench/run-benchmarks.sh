#!/usr/bin/env bash
# Runs the benchmarks of docs/design/performance-method.md on the pictures of bench/make-photos.sh
# and leaves their raw output in bench/results/ (git-ignored).
# Usage: bench/run-benchmarks.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
data=bench/data
out=bench/results
mkdir -p "$out"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANEL_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target orvanel-scan decode_bound matcher_benchmark make_signature_set \
  stop_latency scan_huge_folder make_synthetic_signatures match_at_scale matcher_equivalence_test
cmake --build "$build" -j"$(nproc)" --target window_responsiveness || echo "no window to measure"
scan="$build/cli/orvanel-scan"
cores=$(nproc)

# Signatures of the 100,000 crops, for the matching benchmark.
[ -f "$data/crops-signatures.bin" ] || "$build/bench/make_signature_set" "$data/crops" "$data/crops-signatures.bin"

# Targets 1 and 2: whole search against the decode bound and djpeg, on all
# cores and on one (taskset narrows the affinity mask, which sets the thread count).
# One untimed pass first brings the pictures into the page cache.
"$build/bench/decode_bound" "$data/photos" >/dev/null
hyperfine --runs 2 --export-json "$out/photos.json" \
  -n decode-bound "$build/bench/decode_bound $data/photos" \
  -n orvanel-scan "$scan $data/photos" \
  -n djpeg-per-file "find $data/photos -name '*.jpg' -print0 | xargs -0 -P $cores -n 1 djpeg -scale 1/8 -dct fast -outfile /dev/null" \
  -n decode-bound-1-core "taskset -c 0 $build/bench/decode_bound $data/photos" \
  -n orvanel-scan-1-core "taskset -c 0 $scan $data/photos" | tee "$out/photos.txt"

# One huge folder: 100,000 files named *.jpg, scanned with the default types.
"$build/bench/scan_huge_folder" 100000 | tee "$out/huge-folder.txt"

# The matcher's exactness at full size (the test suite runs a quick size).
ORVANEL_EQUIVALENCE_PICTURES=20000 "$build/tests/engine/matcher_equivalence_test" | tee "$out/equivalence.txt"

# Matching at scale: 1,000,000 synthetic photo-like signatures (250,000 made
# once through the generator, each also transposed, negated and both; about
# six minutes of processor time), all at once on every core.
[ -f "$data/synthetic-1m.bin" ] || "$build/bench/make_synthetic_signatures" 250000 "$data/synthetic-1m.bin" 4
"$build/bench/match_at_scale" "$data/synthetic-1m.bin" 100000 | tee "$out/scale-100k.txt"
"$build/bench/match_at_scale" "$data/synthetic-1m.bin" | tee "$out/scale-1m.txt"

# The same 100,000 with each kernel set this processor runs, forced in turn
# (the program refuses a set the processor lacks), twice in alternation.
for round in 1 2; do
  for set in avx512 avx2 popcnt scalar neon; do
    ORVANEL_KERNELS=$set "$build/bench/match_at_scale" "$data/synthetic-1m.bin" 100000 2>/dev/null |
      tee "$out/scale-100k-$set-$round.txt" || true
  done
done

# Target 3: matching 1,000 to 100,000 signatures, fast and linear.
# MATCHER_FILTER picks some of them (a Google Benchmark filter).
"$build/bench/matcher_benchmark" --benchmark_out="$out/matching.json" --benchmark_out_format=json \
  --benchmark_filter="${MATCHER_FILTER:-.}" | tee "$out/matching.txt"

# Target 4 (and the whole-search time that target 3 is measured against): a
# search of the 100,000 crops, with its peak memory.
/usr/bin/time -v "$scan" "$data/crops" >"$out/crops-pairs.txt" 2>"$out/crops-time.txt"
grep -E "Elapsed|Maximum resident" "$out/crops-time.txt"

# Target 5: the window while all cores work (under Xvfb), and the engine's own
# time from a stop request to the end of the search.
"$build/bench/stop_latency" "$data/photos" 5000 5 | tee "$out/stop-latency.txt"
if [ -x "$build/bench/window_responsiveness" ]; then
  xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/window_responsiveness" "$data/photos" 8 | tee "$out/window.txt"
fi
