#!/usr/bin/env bash
# Installs what the benchmarks need beyond scripts/install-deps.sh: Google
# Benchmark, the wallpaper packages whose photos the benchmark pictures are cut
# from, and gnuplot for the plot in docs/performance.md. Safe to run again.
set -euo pipefail
exec "$(dirname "$0")/../scripts/install-deps.sh" \
  mate-backgrounds ukui-wallpapers lomiri-wallpapers-16.04 lomiri-wallpapers-20.04 \
  plasma-workspace-wallpapers \
  libbenchmark-dev gnuplot-nox hyperfine libjpeg-turbo-progs imagemagick time
