#!/usr/bin/env bash
# Renders the desktop program's main window (with the glycolysis example
# loaded), its mobility dialog and its About box to PNG files in docs/, on
# Qt's offscreen platform, so no display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target plexa-desktop-screenshots
XDG_CONFIG_HOME=$(mktemp -d) QT_QPA_PLATFORM=offscreen build/bin/plexa-desktop-screenshots docs
ls -l docs/desktop-*.png
