#!/usr/bin/env bash
# Makes a small set of photo-like 1-2 MP JPEGs, the size of most web downloads
# and phone exports: crops of six plasma scenes resized to 1,200 x 900 to
# 1,600 x 1,200 with a little grain, quality 80 to 95. Takes a few minutes (the
# scenes are the slow part); the same arguments always give the same files.
# Usage: bench/make-web-photos.sh [OUT] [COUNT]   (default bench/data/web, 300)
set -euo pipefail
out=${1:-$(dirname "$0")/data/web}
count=${2:-300}
mkdir -p "$out/scenes"
for b in 0 1 2 3 4 5; do
  [ -f "$out/scenes/b$b.png" ] || convert -seed $((b + 100)) -size 2000x1500 plasma:fractal -blur 0x3 "$out/scenes/b$b.png"
done
for i in $(seq 0 $((count - 1))); do
  w=$((1200 + (i * 37) % 401)); h=$((w * 3 / 4)); q=$((80 + i % 16)); b=$((i % 6))
  cw=$((1000 + (i * 53) % 1000)); ch=$((cw * 3 / 4))
  x=$(((i * 71) % (2000 - cw + 1))); y=$(((i * 29) % (1500 - ch + 1)))
  f=$(printf "%s/p%04d.jpg" "$out" "$i")
  [ -f "$f" ] || convert "$out/scenes/b$b.png" -crop "${cw}x${ch}+$x+$y" +repage -resize "${w}x${h}!" \
    -attenuate 0.2 +noise Gaussian -quality "$q" "$f"
done
