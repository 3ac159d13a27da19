#!/usr/bin/env bash
# Builds the engine and orvanel-scan for arm64 (g++-aarch64-linux-gnu and the
# :arm64 development packages, see cmake/aarch64-linux-gnu.cmake) and runs
# them under qemu-aarch64 with every kernel set arm64 has: on the golden
# pictures the signatures and pairs must be the recorded golden output, and
# on a few hundred generated ones those of the x86-64 build, to the byte.
# Usage: scripts/test-arm64.sh [HOST_BUILD_DIR]   (default: build, already built)
set -euo pipefail
cd "$(dirname "$0")/.."
host=$(realpath "${1:-build}")
cross=$PWD/build-arm64
pictures=$cross/generated-pictures

cmake -S . -B "$cross" -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DORVANEL_SCANNER_ONLY=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$cross" -j"$(nproc)" --target orvanel-scan
cmake --build "$host" -j"$(nproc)" --target orvanel-scan

# Ten variants of each golden picture in the four types (resized, cropped,
# mirrored, turned, another tone curve or quality), so that there are many
# pairs to find: one ImageMagick run a source.
if [ ! -f "$pictures/done" ]; then
  rm -rf "$pictures"
  mkdir -p "$pictures"/{one,two}
  n=0
  for source in $(find tests/golden/pictures -type f -size +1k | sort); do
    n=$((n + 1))
    out=$pictures/$([ $((n % 2)) -eq 0 ] && echo one || echo two)/s$n
    convert "$source[0]" -background grey -alpha remove \
      \( +clone -resize 90% -quality 90 -write "$out-resized.jpg" +delete \) \
      \( +clone -gravity center -crop 85%x85%+0+0 +repage -write "$out-cropped.png" +delete \) \
      \( +clone -flop -write "$out-mirrored.bmp" +delete \) \
      \( +clone -rotate 90 -write "$out-turned.jpg" +delete \) \
      \( +clone -gamma 0.8 -write "$out-darker.jpg" +delete \) \
      \( +clone -quality 40 -write "$out-q40.jpg" +delete \) \
      \( +clone -colors 64 -write "$out-colours.gif" +delete \) \
      \( +clone -blur 0x1.5 -write "$out-blurred.png" +delete \) \
      \( +clone -resize 50% -write "$out-half.bmp" +delete \) \
      "$out-copy.jpg" || true
  done
  touch "$pictures/done"
fi

# JPEG pictures are decoded by libjpeg-turbo at one eighth, whose arm64 and
# x86-64 builds agree; BMP, GIF and PNG pictures are reduced by our own code,
# the same on both. So nothing is switched off on either side.
scan_x86() { "$host/cli/orvanel-scan" --types bmp,jpg,gif,png --json --signatures "$@" 2>/dev/null; }
scan_arm64() {
  QEMU_LD_PREFIX=/ qemu-aarch64 "$cross/cli/orvanel-scan" --types bmp,jpg,gif,png --json --signatures "$@" 2>/dev/null
}
golden=$PWD/tests/golden/pictures
# The pictures (their paths made relative, as recorded) and pairs of a run, keys sorted.
recorded() { jq -S --arg prefix "$golden/" '{pictures: [.pictures[] | .path |= ltrimstr($prefix)], pairs}' "$1"; }

scan_x86 "$pictures/one" "$pictures/two" >"$cross/generated-x86-64.json"
for kernels in scalar neon; do
  (cd "$golden" && ORVANEL_KERNELS=$kernels scan_arm64 a b) >"$cross/golden-arm64-$kernels.json"
  cmp <(jq -S '{pictures, pairs}' tests/golden/expected-all-types.json) <(recorded "$cross/golden-arm64-$kernels.json")
  ORVANEL_KERNELS=$kernels scan_arm64 "$pictures/one" "$pictures/two" >"$cross/generated-arm64-$kernels.json"
  cmp "$cross/generated-x86-64.json" "$cross/generated-arm64-$kernels.json"
  echo "arm64 ($kernels kernels): the golden pictures and pairs as recorded;" \
    "$(grep -o '"path"' "$cross/generated-x86-64.json" | wc -l) generated pictures and their pairs as on x86-64"
done
