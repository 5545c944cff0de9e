#!/usr/bin/env bash
# The cost of the population commands on two cores (taskset -c 0,1, or the
# two of BENCH_CORES where other work holds those), each the whole plexa
# process, with its reference and the ratio:
#
# - unit statistics of the glycolysis example on a 256 x 256 grid (Glc
#   mobile, HK scattered by 40 %) against the same run writing one column;
#   target: at most 1.10;
# - an ensemble of 16 seeds of a 64 x 64 grid against 16 separate
#   processes of plexa build --seed K followed by plexa simulate
#   --unit-stats; target: at most 0.60.
#
#   bench/populations_scale.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
plexa="$(realpath "${1:-build}")/bin/plexa"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cores=(taskset -c "${BENCH_CORES:-0,1}")

seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

report() {
  awk -v name="$1" -v reference="$2" -v measured="$3" -v target="$4" 'BEGIN {
    ratio = measured / reference
    printf "%-58s %8.2f s, reference %8.2f s, ratio %.2f (target %.2f) %s\n", name, measured, reference, ratio,
           target, ratio <= target ? "ok" : "ABOVE TARGET"
  }'
}

build=(examples/glycolysis.zym --mobile Glc --scatter 'HK(k)=uniform:40')
"$plexa" build "${build[@]:0:1}" "$out/grid.zym" --grid 256x256 "${build[@]:1}" --seed 1 >/dev/null
run=(--end 10 --points 20 --threads 2)
reference=$(seconds "${cores[@]}" "$plexa" simulate "$out/grid.zym" "${run[@]}" --columns 'G6P_1,1' --out "$out/one.dyn")
measured=$(seconds "${cores[@]}" "$plexa" simulate "$out/grid.zym" "${run[@]}" --unit-stats --out "$out/stats.tsv")
report "unit statistics, glycolysis 256x256 (over one column)" "$reference" "$measured" 1.10

separate() {
  for seed in $(seq 1 16); do
    "$plexa" build "${build[@]:0:1}" "$out/seed.zym" --grid 64x64 "${build[@]:1}" --seed "$seed" >/dev/null
    "$plexa" simulate "$out/seed.zym" "${run[@]}" --unit-stats --out "$out/seed-$seed.tsv"
  done
}
reference=$(seconds "${cores[@]}" bash -c "$(declare -f separate); plexa='$plexa' out='$out'; \
  build=($(printf '%q ' "${build[@]}")); run=($(printf '%q ' "${run[@]}")); separate")
measured=$(seconds "${cores[@]}" "$plexa" ensemble "${build[0]}" --seeds 1..16 --grid 64x64 "${build[@]:1}" \
  --end 10 --points 20 --out "$out/ensemble.tsv")
report "ensemble of 16 seeds, glycolysis 64x64 (over 16 processes)" "$reference" "$measured" 0.60
