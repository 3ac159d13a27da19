#!/usr/bin/env bash
# Installs the dependencies, builds Orvanel and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/app/orvanel "$@"
