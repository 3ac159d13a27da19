#!/usr/bin/env bash
# Installs what the benchmarks need beyond scripts/install-deps.sh: the wallpaper
# packages whose photos the benchmark pictures are cut from, and gnuplot for the
# plot in docs/performance.md. Safe to run again.
set -euo pipefail
packages=(
  mate-backgrounds ukui-wallpapers lomiri-wallpapers-16.04 lomiri-wallpapers-20.04
  plasma-workspace-wallpapers
  gnuplot-nox hyperfine libjpeg-turbo-progs imagemagick time
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
