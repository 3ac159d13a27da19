#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/ and runs the whole test suite there, the slow tests at their
# quick default size; any finding fails the run. Then replays the fuzz corpora
# through the fuzz targets, which are built with the same sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
# The test discovery at build time runs the tests too, under the same rules.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/sanitizer-suppressions.txt:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANEL_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j"$(nproc)"
# The matcher's exactness against its quadratic reference is checked on 5,000
# pictures in the plain build; here a smaller set runs the same code paths.
export ORVANEL_EQUIVALENCE_PICTURES=1000
(cd build-sanitize && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 1800)
scripts/fuzz.sh replay
