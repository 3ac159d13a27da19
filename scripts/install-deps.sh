#!/usr/bin/env bash
# Installs what Orvanel needs to build, run and test on Debian 12, and any further
# Debian packages named as arguments. Safe to run again.
set -euo pipefail
packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins
  libjpeg62-turbo-dev libpng-dev libgif-dev libsqlite3-dev
  libheif-dev libwebp-dev libtiff-dev libjxl-dev libraw-dev
  libgtest-dev libgmock-dev
  xvfb xauth xdotool x11-utils imagemagick fonts-wine
  dpkg-dev file desktop-file-utils appstream lintian
  dbus-daemon at-spi2-core python3-pyatspi
  clang libclang-rt-dev clang-format clang-tidy
  qemu-user
  # The arm64 build and its run under an emulator (scripts/test-arm64.sh).
  g++-aarch64-linux-gnu ccache jq
  libjpeg62-turbo-dev:arm64 libpng-dev:arm64 libgif-dev:arm64 libsqlite3-dev:arm64 qt6-base-dev:arm64
  libheif-dev:arm64 libwebp-dev:arm64 libtiff-dev:arm64 libjxl-dev:arm64 libraw-dev:arm64
  "$@"
)
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
# The :arm64 packages install beside the host's (multiarch).
dpkg --print-foreign-architectures | grep -qx arm64 || "${sudo_cmd[@]}" dpkg --add-architecture arm64
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
