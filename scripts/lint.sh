#!/usr/bin/env bash
# Checks the repository's sources against its .clang-format (every tracked C++
# file) and runs clang-tidy with its .clang-tidy over the program's own
# sources, on every core, through the compile database of a build tree
# (default build/). Exits non-zero on any finding.
#   scripts/lint.sh [build-dir] [--format-only]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
[ "${2:-}" = "--format-only" ] && exit 0
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: build first" >&2; exit 1; }
# The program's own sources; tests, benchmarks and fuzzers are left out to keep
# the run short.
sources=$(git ls-files '*.cpp' | grep -E '^(app|cleanup|cli|dialogs|engine|results)/')
output=$(run-clang-tidy -quiet -p "$build" -j "$(nproc)" $sources 2>/dev/null)
if grep -E ': (warning|error): ' <<<"$output"; then
  exit 1
fi
