#!/usr/bin/env bash
# Builds the programs and makes the Debian package build/packages/orvanel_<version>_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target orvanel orvanel-scan
rm -f build/packages/orvanel_*.deb
(cd build && cpack -G DEB >/dev/null)
ls build/packages/orvanel_*.deb
