#!/usr/bin/env bash
# Installs the dependencies, checks the formatting, builds everything, runs
# every clang-tidy check over every source of the program (scripts/lint.sh
# --full, about 7 minutes on two cores) and every test, the golden and
# exactness tests again with every kernel set (natively and under qemu-user),
# builds the scanner for arm64 and compares its results under an emulator,
# makes the Debian package and checks it; then builds and runs the suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer and replays the fuzz
# corpora.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/lint.sh build --format-only
scripts/build.sh
scripts/lint.sh build --full
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)")
scripts/test-kernels.sh build
scripts/test-arm64.sh build
scripts/package.sh
scripts/check-package.sh
scripts/test-sanitizers.sh
