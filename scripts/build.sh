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
# A compiler cache, where there is one, makes rebuilds after a pull cheap.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build -G Ninja "${launcher[@]}" >/dev/null
cmake --build build --target "${targets[@]}"
