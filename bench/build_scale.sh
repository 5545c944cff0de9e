#!/usr/bin/env bash
# Builds and saves the largest extensions end to end through plexa build and
# reports wall time and peak memory of each. Targets on a 2-core machine:
# each of the first three under 30 s and 4 GB. BENCH_ALL=1 adds the
# eighteen-species grid of 1024 x 1024 (about 100 s and 10.5 GB here).
#
#   bench/build_scale.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
plexa="${1:-build}/bin/plexa"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

run() {
  local name=$1
  shift
  local stats
  stats=$( { /usr/bin/time -f '%e %M' "$plexa" build "$@" "$out/model.zym" >/dev/null; } 2>&1 | tail -n 1)
  awk -v name="$name" -v stats="$stats" -v bytes="$(stat -c %s "$out/model.zym")" 'BEGIN {
    split(stats, s, " ");
    printf "%-36s %7.1f s %7.2f GB peak %8.1f MB written\n", name, s[1], s[2] / 1048576, bytes / 1e6 }'
  rm -f "$out/model.zym"
}

run "A <-> B, grid 1024x1024" examples/exchange.zym --grid 1024x1024 --mobile A
run "A <-> B, grid in soup 1024x1024" examples/exchange.zym --grid-in-soup 1024x1024 --mobile A
run "18 species, soup 16385" examples/branched_pathway.zym --soup 16385 --mobile S --mobile Q --mobile NADH
if [[ "${BENCH_ALL:-}" == 1 ]]; then
  run "18 species, grid 1024x1024" examples/branched_pathway.zym --grid 1024x1024 --mobile S --mobile Q --mobile NADH
fi
