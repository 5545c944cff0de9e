#!/usr/bin/env bash
# Installs what is missing, builds everything (the program, the plug-ins, the
# tests and the benchmarks), and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh all
ctest --test-dir build --output-on-failure -j2
