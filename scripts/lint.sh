#!/usr/bin/env bash
# Checks the repository's sources against its .clang-format (every tracked C++
# file), then runs clang-tidy with its .clang-tidy over the program's own
# sources (app, cleanup, cli, dialogs, engine, results; not the tests,
# benchmarks or fuzzers) through the compile database of a build tree
# (default build/), on every core. Exits non-zero on any finding.
#
#   scripts/lint.sh [build-dir] [--format-only | --changed | --quick | --full]
#
#   --changed  (the default, for a branch at work) every check over the
#              sources that differ from the merge base with main (LINT_BASE
#              names another branch), committed or not, and those that include
#              a header that differs
#   --quick    every source, without the path-sensitive analyser
#              (clang-analyzer-*): about 12 minutes of CPU time
#   --full     (what scripts/test.sh runs) every check over every source:
#              about 13 minutes of CPU time
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
mode=${2:-}
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
[ "$mode" = --format-only ] && exit 0
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: build first" >&2; exit 1; }
command -v run-clang-tidy >/dev/null || { echo "lint: run-clang-tidy is not installed" >&2; exit 1; }

program='^(app|cleanup|cli|dialogs|engine|results)/'
all_sources() { git ls-files '*.cpp' | grep -E "$program"; }

# The program's sources that differ from the merge base, and those that
# include a program header that differs.
changed_sources() {
  local base
  base=$(git merge-base HEAD "${LINT_BASE:-main}" 2>/dev/null) || { echo "lint: no merge base with ${LINT_BASE:-main}" >&2; return 0; }
  local changed
  changed=$(git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h' | grep -E "$program" || true)
  {
    grep -E '\.cpp$' <<<"$changed" || true
    for header in $(grep -E '\.h$' <<<"$changed" || true); do
      git grep -l -F "#include \"$header\"" -- '*.cpp' | grep -E "$program" || true
    done
  } | sort -u
}

# clang-tidy over the sources named on standard input, with `extra` checks
# added to .clang-tidy's; prints the findings, fails when there are any.
tidy() {
  local extra=$1 sources
  sources=$(cat)
  [ -n "$sources" ] || return 0
  local output
  # run-clang-tidy fails when a file has findings or does not compile; the
  # findings are printed below, a file that does not compile shows as an error.
  output=$(run-clang-tidy -quiet -p "$build" -j "$(nproc)" ${extra:+-checks="$extra"} $sources 2>/dev/null |
    sed 's/\x1b\[[0-9;]*m//g') || true  # run-clang-tidy always colours its output
  if grep -E ': (warning|error): ' <<<"$output"; then
    return 1
  fi
}

case "$mode" in
  --changed | "") changed_sources | tidy "" ;;
  --quick) all_sources | tidy '-clang-analyzer-*' ;;
  --full) all_sources | tidy "" ;;
  *) echo "lint: unknown mode $mode" >&2; exit 2 ;;
esac
