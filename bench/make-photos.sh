#!/usr/bin/env bash
# Builds the benchmark pictures in bench/data/ (git-ignored):
#   sources/  the photos of Debian's wallpaper packages, as JPEG, each once
#   photos/   5,000 JPEG photos of 2 to 12 megapixels cut from them
#   crops/    100,000 small JPEG crops for the matching and memory benchmarks
# Usage: bench/make-photos.sh [BUILD_DIR]   (default: build)
# Takes about an hour on 2 cores and 8.6 GB of disk.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
data=bench/data
bench/install-bench-deps.sh

mkdir -p "$data/sources"
packages=(mate-backgrounds ukui-wallpapers lomiri-wallpapers-16.04 lomiri-wallpapers-20.04 plasma-workspace-wallpapers)
declare -A seen=()
for p in "${packages[@]}"; do
  dpkg -L "$p" | grep -i -E '\.(jpe?g|png)$' | grep -v -i screenshot | sort
done | while read -r f; do
  [ -f "$f" ] || continue
  sum=$(md5sum <"$f" | cut -c1-16)
  [ -z "${seen[$sum]:-}" ] || continue
  seen[$sum]=1
  read -r w h < <(identify -format '%w %h\n' "$f[0]" 2>/dev/null || echo "0 0")
  ((w * h >= 1500000)) || continue
  target="$data/sources/$sum.jpg"
  [ -f "$target" ] && continue
  case "${f,,}" in
    *.png) convert "$f[0]" -background black -flatten -quality 95 "$target" ;;
    *) cp "$f" "$target" ;;
  esac
done
echo "$(ls "$data/sources" | wc -l) source photos"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target make_bench_photos -j"$(nproc)"
[ -d "$data/photos" ] || "$build/bench/make_bench_photos" photos "$data/sources" "$data/photos" 5000
[ -d "$data/crops" ] || "$build/bench/make_bench_photos" crops "$data/sources" "$data/crops" 100000
