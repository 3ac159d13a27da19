#!/usr/bin/env bash
# Fuzzes one picture decoder, or the whole normaliser, with libFuzzer:
#
#   scripts/fuzz.sh TARGET SECONDS   TARGET: bmp, gif, png, jpeg, heif, webp, tiff, jxl, raw or normaliser
#   scripts/fuzz.sh replay           every committed corpus through its target
#
# The targets are built with clang, AddressSanitizer and UndefinedBehavior-
# Sanitizer into build-fuzz/. Fuzzing starts from tests/fuzz/corpus/TARGET and
# keeps what it finds in build-fuzz/corpus/TARGET; a crash is written to
# build-fuzz/findings/ and ends the run with a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(bmp gif png jpeg normaliser heif webp tiff jxl raw)

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVANEL_FUZZ=ON -DORVANEL_SANITIZE=ON >/dev/null
cmake --build build-fuzz -j"$(nproc)" >/dev/null

if [ "${1:-}" = replay ]; then
  for target in "${targets[@]}"; do
    # Given files rather than folders, libFuzzer runs each input once.
    inputs=(tests/fuzz/corpus/"$target"/*)
    build-fuzz/tests/fuzz/fuzz_"$target" -rss_limit_mb=1024 "${inputs[@]}" >build-fuzz/replay-"$target".log 2>&1 ||
      { cat build-fuzz/replay-"$target".log; exit 1; }
    echo "fuzz_$target: ${#inputs[@]} inputs replayed cleanly"
  done
  exit 0
fi

target=${1:?usage: scripts/fuzz.sh TARGET SECONDS | replay}
seconds=${2:?usage: scripts/fuzz.sh TARGET SECONDS | replay}
[[ " ${targets[*]} " == *" $target "* ]] || { echo "unknown target $target" >&2; exit 2; }
mkdir -p build-fuzz/corpus/"$target" build-fuzz/findings
exec build-fuzz/tests/fuzz/fuzz_"$target" -max_total_time="$seconds" -rss_limit_mb=1024 -timeout=2 \
  -artifact_prefix=build-fuzz/findings/"$target"- -print_final_stats=1 \
  build-fuzz/corpus/"$target" tests/fuzz/corpus/"$target"
