#!/usr/bin/env bash
# Builds what the package holds (the two programs, the manual pages and the
# package's documents, not the tests) on every core, and makes the Debian
# package build/packages/orvanel_<version>_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target package_contents
rm -f build/packages/orvanel_*.deb
(cd build && cpack -G DEB >/dev/null)
ls build/packages/orvanel_*.deb
