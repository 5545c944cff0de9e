#!/usr/bin/env bash
# Builds and simulates the largest models end to end through plexa build and
# plexa simulate, and reports the simulation's wall time and peak memory,
# against the targets of a 2-core machine where a case has them (300 s and
# 4 GB for the exchange grid), with the solver's counts and the share of the
# run spent in rates and derivatives.
#
#   bench/simulate_scale.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
plexa="${1:-build}/bin/plexa"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# run NAME TARGET_SECONDS TARGET_GB SIMULATE_OPTIONS... -- BUILD_OPTIONS...
# (targets of 0: none)
run() {
  local name=$1 seconds=$2 gigabytes=$3
  shift 3
  local simulate=()
  while [[ $1 != -- ]]; do simulate+=("$1"); shift; done
  shift
  "$plexa" build "$@" "$out/model.zym" >/dev/null
  local stats note
  # time writes its figures as the last line of the command's error output.
  /usr/bin/time -f '%e %M' "$plexa" simulate "$out/model.zym" --out "$out/table.dyn" --stats "${simulate[@]}" \
    2>"$out/err.txt"
  stats=$(tail -n 1 "$out/err.txt")
  note=$(grep '^note:' "$out/err.txt" || true)
  awk -v name="$name" -v stats="$stats" -v s="$seconds" -v g="$gigabytes" 'BEGIN {
    split(stats, v, " "); gb = v[2] / 1048576;
    if (s > 0) {
      printf "%-40s %7.1f s (target %d s, ratio %.2f) %6.2f GB peak (target %d GB, ratio %.2f)\n",
             name, v[1], s, v[1] / s, gb, g, gb / g
    } else {
      printf "%-40s %7.1f s %6.2f GB peak\n", name, v[1], gb
    } }'
  echo "  ${note#note: }"
  rm -f "$out/model.zym" "$out/table.dyn"
}

run "A <-> B, grid 1024x1024, end 10" 300 4 --end 10 --points 10 --species 'A_1,1' -- \
  examples/exchange.zym --grid 1024x1024 --mobile A=0.5 --scatter 'R1(k1)=uniform:20' --seed 1
run "18 species, grid 256x256, end as in file" 0 0 --species 'S_1,1' -- \
  examples/branched_pathway.zym --grid 256x256 --mobile S --mobile Q --mobile NADH
