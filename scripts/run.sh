#!/usr/bin/env bash
# Installs the dependencies, builds Orvanel and starts it. Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/app/orvanel "$@"
