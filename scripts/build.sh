#!/usr/bin/env bash
# Installs the Debian packages that are missing, configures build/ and builds
# the given targets (by default the program plexa alone, in build/bin):
#
#   scripts/build.sh [TARGET...]      e.g. scripts/build.sh all
set -euo pipefail
cd "$(dirname "$0")/.."
"$(dirname "$0")/install-deps.sh"
targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=(plexa)
fi
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target "${targets[@]}"
