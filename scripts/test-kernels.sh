#!/usr/bin/env bash
# The golden test and the matcher's exactness test with every kernel set:
# natively with each set this processor runs, then under qemu-user as
# processors without the wider sets (AVX2 without AVX-512; POPCNT without
# AVX; neither), where the program must choose the widest set the model has,
# give the same results, and refuse a wider set when it is asked for. Under
# qemu the exactness test takes a smaller set of pictures and leaves out the
# long check of the bound on random pairs, which the native runs make with
# every kernel set.
#
#   scripts/test-kernels.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
scan=$build/cli/orvanel-scan
golden=$build/tests/engine/golden_test
exactness=$build/tests/engine/matcher_equivalence_test

for set in scalar popcnt avx2 avx512 neon; do
  if ! ORVANEL_KERNELS=$set "$scan" --version >/dev/null 2>&1; then
    echo "== $set kernels: not on this processor"
    continue
  fi
  echo "== $set kernels"
  ORVANEL_KERNELS=$set "$golden" --gtest_brief=1
  ORVANEL_KERNELS=$set ORVANEL_EQUIVALENCE_PICTURES=2000 "$exactness" --gtest_brief=1
done

[ "$(uname -m)" = x86_64 ] || exit 0
# qemu names each feature of a model that it does not emulate (none that a kernel uses).
exec 2> >(grep -v "TCG doesn't support requested feature" >&2)
# processor model, the set it must choose, a wider set it must refuse
while read -r model chosen wider; do
  emulator="qemu-x86_64 -cpu $model"
  echo "== $model under qemu-user: $chosen kernels"
  if ORVANEL_KERNELS=$wider $emulator "$scan" --version >/dev/null 2>&1; then
    echo "$model: the $wider kernels were not refused" >&2
    exit 1
  fi
  ORVANEL_SCAN_EMULATOR=$emulator "$golden" --gtest_brief=1
  output=$(ORVANEL_EQUIVALENCE_PICTURES=200 $emulator "$exactness" --gtest_brief=1 \
    --gtest_filter='MatcherEquivalence.FastMatcher*:OverlapKernels.*:OverlapBound.*')
  echo "$output"
  grep -q "with the $chosen kernels" <<<"$output"
done <<'MODELS'
Haswell avx2 avx512
Nehalem popcnt avx2
qemu64 scalar popcnt
MODELS
