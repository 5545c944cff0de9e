#!/usr/bin/env bash
# A fit of one base parameter of a 32 x 32 grid, where every evaluation of
# the objective is a full simulation: the exchange example with A mobile,
# its forward constant k1 shared by all 1024 units through parameter links
# (unit 1,1's leads the other 1023), fitted from k1 = 2 to the time course
# of A in unit 16,16 simulated at k1 = 1. Prints the fit's evaluations per
# second beside plexa simulate of the same grid over the same times (its
# runs per second, the faster of three), and the time of one evaluation
# over the time of one simulate process.
#
#   bench/fit_scale.sh [BUILD_DIR] [METHOD]
set -euo pipefail
cd "$(dirname "$0")/.."
plexa="${1:-build}/bin/plexa"
method="${2:-Levenberg-Marquardt}"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
grid=(--grid 32x32 --mobile A=0.5)
times=(--end 10 --points 20)

# The data: the time course of one unit at the true constant, as simulate
# writes it (a title line, then tab-separated time and A).
"$plexa" build examples/exchange.zym "$out/true.zym" "${grid[@]}" >/dev/null
"$plexa" simulate "$out/true.zym" "${times[@]}" --species 'A_16,16' --out "$out/data.dyn"

# The model to fit: the same grid built from a base with k1 = 2, its links
# and its Fitting task in place of the empty ones.
sed 's/^Param0=1$/Param0=2/' examples/exchange.zym >"$out/base.zym"
"$plexa" build "$out/base.zym" "$out/built.zym" "${grid[@]}" >/dev/null
awk -v rows=32 -v columns=32 -v method="$method" '
  function item(title, type, name) { printf "Title=%s\nType=%d\nI=%s\n", title, type, name }
  /^Parameter Links$/ {
    print; getline
    print "Items=" rows * columns - 1
    for (r = 1; r <= rows; ++r) for (c = 1; c <= columns; ++c) {
      if (r == 1 && c == 1) continue
      item("R1_1,1.k1", 3, "R1_1,1"); item("R1_" r "," c ".k1", 3, "R1_" r "," c)
      print "Const=1.0000000000000000"
    }
    next
  }
  /^Fitting$/ {
    print "Fitting\nEnabled=1\nSetModel=0\nFitDyn=1\nConstrained=0\nFitDataFile=data.dyn\nFitSeparator=9\nFitLines=0"
    print "Method=" method "\nP0=100\nP1=1e-06\nP2=0.5\nP3=1\nP4=1\nParameters=1"
    print "MinType=1\nMaxType=1\nMinIneq=0\nMaxIneq=0\nMinD=0.1\nMaxD=10\nIsParameter=1"
    item("R1_1,1.k1", 3, "R1_1,1")
    print "Min=1.0000000000000000\nMax=2.0000000000000000\nDensity=2\nLog=0\nIndependent=1\nGrid=-1"
    print "Title=\nType=0\nTitle=\nType=0\nAdjConcentrations=0\nFitXItems=0\nFitYItems=1"
    item("[A_16,16]", 1, "A_16,16")
    exit
  }
  { print }' "$out/built.zym" >"$out/fit.zym"

simulate_seconds=
for _ in 1 2 3; do
  /usr/bin/time -f '%e' -o "$out/time.txt" "$plexa" simulate "$out/fit.zym" "${times[@]}" --species 'A_16,16' \
    --out "$out/run.dyn"
  seconds=$(cat "$out/time.txt")
  simulate_seconds=$(awk -v a="${simulate_seconds:-$seconds}" -v b="$seconds" 'BEGIN { print (b < a ? b : a) }')
done

/usr/bin/time -f '%e %M' -o "$out/time.txt" "$plexa" fit "$out/fit.zym" --json >"$out/fit.json"
read -r fit_seconds fit_kb <"$out/time.txt"
evaluations=$(sed -n 's/^  "evaluations": \([0-9]*\),$/\1/p' "$out/fit.json")
k1=$(grep -m1 '"value"' "$out/fit.json" | sed 's/.*: \([^,]*\),*/\1/')
awk -v e="$evaluations" -v f="$fit_seconds" -v s="$simulate_seconds" -v kb="$fit_kb" -v k1="$k1" -v m="$method" 'BEGIN {
  printf "fit of k1 over a 32x32 grid (%s): %d evaluations in %.2f s = %.1f per second, k1 = %s (true 1), %.0f MB peak\n",
         m, e, f, e / f, k1, kb / 1024
  printf "plexa simulate of the same grid (reference): %.3f s = %.1f runs per second\n", s, 1 / s
  printf "one evaluation / one simulate process: %.2f\n", (f / e) / s
}'
