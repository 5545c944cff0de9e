#!/usr/bin/env bash
# The steady state of the largest models beside a time course to t = 100
# of the same model, each the whole plexa process: wall time and peak
# memory of both, and the steady state's time over the time course's.
#
#   bench/steady_scale.sh [BUILD_DIR]
#   BENCH_LARGE=1 also runs the exchange grid of 1024 x 1024.
set -euo pipefail
cd "$(dirname "$0")/.."
plexa="${1:-build}/bin/plexa"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# measure FILE COMMAND...: "SECONDS KB" of the command, its exit code last.
measure() {
  local status=0
  /usr/bin/time -f '%e %M' -o "$out/time.txt" "$@" >"$out/stdout.txt" 2>"$out/stderr.txt" || status=$?
  echo "$(cat "$out/time.txt" | tail -n 1) $status"
}

# run NAME SPECIES BUILD_OPTIONS...
run() {
  local name=$1 species=$2
  shift 2
  "$plexa" build "$@" "$out/model.zym" >/dev/null
  local steady simulate found
  steady=$(measure "$plexa" steady "$out/model.zym" --out "$out/state.ss")
  found=$(grep -o 'found by [a-z ]*' "$out/stdout.txt" || grep -m1 -o 'no steady state found' "$out/stderr.txt" || true)
  simulate=$(measure "$plexa" simulate "$out/model.zym" --end 100 --points 1 --species "$species" --out "$out/run.dyn")
  awk -v name="$name" -v s="$steady" -v t="$simulate" -v found="$found" 'BEGIN {
    split(s, a, " "); split(t, b, " ");
    printf "%-66s steady %7.2f s %7.0f MB (%s)\n", name, a[1], a[2] / 1024, found
    printf "%-66s simulate to t = 100 (reference) %7.2f s %7.0f MB%s\n", "", b[1], b[2] / 1024, b[3] != 0 ? " (failed)" : ""
    printf "%-66s ratio %.2f in time, %.2f in memory\n", "", a[1] / b[1], a[2] / b[2]
  }'
  rm -f "$out/model.zym" "$out/state.ss" "$out/run.dyn"
}

run "exchange, grid 256x256, A mobile" 'A_1,1' \
  examples/exchange.zym --grid 256x256 --mobile A=0.5 --scatter 'R1(k1)=uniform:20' --seed 1
# The glycolysis example itself has no steady state (F16BP piles up); its
# variant has one.
run "glycolysis at a steady state, grid 256x256, Glc mobile, HK 40 %" 'Glc_1,1' \
  examples/glycolysis_steady.zym --grid 256x256 --mobile Glc --scatter 'HK(k)=uniform:40' --seed 1
if [[ ${BENCH_LARGE:-0} == 1 ]]; then
  run "exchange, grid 1024x1024, A mobile" 'A_1,1' \
    examples/exchange.zym --grid 1024x1024 --mobile A=0.5 --scatter 'R1(k1)=uniform:20' --seed 1
fi
