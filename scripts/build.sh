#!/usr/bin/env bash
# Configures and builds everything into build/ (the program lands in
# build/bin, the plug-ins in build/lib).
set -euo pipefail
cd "$(dirname "$0")/.."
"$(dirname "$0")/install-deps.sh"
cmake -S . -B build -G Ninja "$@" >/dev/null
cmake --build build
