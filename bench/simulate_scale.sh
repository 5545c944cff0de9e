#!/usr/bin/env bash
# Builds the largest models through plexa build and simulates each with plexa
# simulate and with bench/cvode_reference.cpp, a hand-written CVODE program
# that integrates the same equations with the same method from the same
# file; both pinned to two cores, the runs interleaved, the medians of
# RUNS (default 3) reported with their ratio (target: plexa at most 1.5 x
# the reference's time and memory). Then the accuracy of the Krylov solver
# on the exchange grid against the direct one and a tight run, in
# tolerance units (target: 10), and, with MOONSHOT=1, the glycolysis
# example on a 1024 x 1024 grid (target: 300 s and 8 GB). On a shared
# machine CORES names two idle cores instead of 0,1.
#
#   [CORES=12,13] bench/simulate_scale.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
plexa="$build/bin/plexa"
reference="$build/bin/cvode_reference"
runs="${RUNS:-3}"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
pin=(taskset -c "${CORES:-0,1}")

# measure FILE COMMAND...: appends "seconds kilobytes" of one run to FILE.
measure() {
  local file=$1
  shift
  /usr/bin/time -o "$out/time.txt" -f '%e %M' "${pin[@]}" "$@" >"$out/stdout.txt" 2>"$out/stderr.txt"
  cat "$out/time.txt" >>"$file"
}

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

# compare NAME END -- BUILD_OPTIONS...
compare() {
  local name=$1 end=$2
  shift 3
  "$plexa" build "$@" "$out/model.zym" >/dev/null
  rm -f "$out/plexa.txt" "$out/reference.txt"
  for ((run = 0; run < runs; ++run)); do
    measure "$out/plexa.txt" "$plexa" simulate "$out/model.zym" --end "$end" --points 0 --species '*_1,1' \
      --solver krylov --stats --out "$out/table.dyn"
    local note
    note=$(grep '^note:' "$out/stderr.txt" | sed 's/^note: //')
    measure "$out/reference.txt" "$reference" "$out/model.zym" "$end" krylov
  done
  local ps pk rs rk
  ps=$(cut -d' ' -f1 "$out/plexa.txt" | median)
  pk=$(cut -d' ' -f2 "$out/plexa.txt" | median)
  rs=$(cut -d' ' -f1 "$out/reference.txt" | median)
  rk=$(cut -d' ' -f2 "$out/reference.txt" | median)
  awk -v name="$name" -v ps="$ps" -v pk="$pk" -v rs="$rs" -v rk="$rk" 'BEGIN {
    printf "%-44s plexa %7.2f s %7.0f MB | reference %7.2f s %7.0f MB | ratio %.2f time, %.2f memory\n",
           name, ps, pk / 1024, rs, rk / 1024, ps / rs, pk / rk }'
  echo "  plexa: $note"
  echo "  reference: $(cat "$out/stdout.txt")"
  rm -f "$out/model.zym" "$out/table.dyn"
}

# The largest distance of the table A from the table B over every cell and
# row, in units of rtol * |B| + atol, with atol scaled as plexa scales it
# for the exchange grid (every concentration of order 1, volumes 1).
tolerance_units() {
  awk -F'\t' -v rtol=1e-6 -v atol=1e-12 'NR == FNR { if (FNR > 1) for (i = 2; i <= NF; ++i) b[FNR, i] = $i; next }
    FNR > 1 { for (i = 2; i <= NF; ++i) { d = $i - b[FNR, i]; if (d < 0) d = -d;
      s = b[FNR, i] < 0 ? -b[FNR, i] : b[FNR, i]; u = d / (rtol * s + atol); if (u > worst) worst = u } }
    END { printf "%.2f", worst }' "$2" "$1"
}

accuracy() {
  "$plexa" build examples/exchange.zym "$out/model.zym" --grid 256x256 --mobile A=0.5 \
    --scatter 'R1(k1)=uniform:20' --seed 1 >/dev/null
  local options=(--end 10 --points 10)
  "${pin[@]}" "$plexa" simulate "$out/model.zym" "${options[@]}" --solver krylov --out "$out/krylov.dyn"
  "${pin[@]}" "$plexa" simulate "$out/model.zym" "${options[@]}" --solver direct --out "$out/direct.dyn"
  "${pin[@]}" "$plexa" simulate "$out/model.zym" "${options[@]}" --solver direct --rtol 1e-10 --out "$out/tight.dyn"
  echo "exchange 256 x 256, every cell and output time, in tolerance units (target 10):"
  echo "  krylov against direct $(tolerance_units "$out/krylov.dyn" "$out/direct.dyn")," \
    "krylov against rtol 1e-10 $(tolerance_units "$out/krylov.dyn" "$out/tight.dyn")," \
    "direct against rtol 1e-10 $(tolerance_units "$out/direct.dyn" "$out/tight.dyn")"
  rm -f "$out"/*.dyn "$out/model.zym"
}

compare "glycolysis 64 x 64, Glc mobile, end 100" 100 -- examples/glycolysis.zym --grid 64x64 --mobile Glc
compare "glycolysis 128 x 128, Glc mobile, end 100" 100 -- examples/glycolysis.zym --grid 128x128 --mobile Glc
compare "A <-> B 1024 x 1024, A mobile 0.5, end 10" 10 -- examples/exchange.zym --grid 1024x1024 --mobile A=0.5 \
  --scatter 'R1(k1)=uniform:20' --seed 1
compare "18 species 256 x 256, S, Q, NADH mobile, end 100" 100 -- examples/branched_pathway.zym --grid 256x256 \
  --mobile S --mobile Q --mobile NADH
accuracy

if [[ ${MOONSHOT:-0} == 1 ]]; then
  "$plexa" build examples/glycolysis.zym "$out/model.zym" --grid 1024x1024 --mobile Glc >/dev/null
  rm -f "$out/plexa.txt"
  measure "$out/plexa.txt" "$plexa" simulate "$out/model.zym" --end 10 --points 0 --species '*_1,1' --stats \
    --out "$out/table.dyn"
  awk '{ printf "glycolysis 1024 x 1024, end 10: %.1f s (target 300 s), %.2f GB (target 8 GB)\n", $1, $2 / 1048576 }' \
    "$out/plexa.txt"
  grep '^note:' "$out/stderr.txt" | sed 's/^note: /  /'
fi
