#!/usr/bin/env bash
# Runs the same commands with two builds of plexa and compares every byte
# they write (standard output, standard error, the exit code and each file
# they leave), so that a change meant to keep what users see can show it:
#
#   scripts/compare_outputs.sh BEFORE/bin/plexa AFTER/bin/plexa
#
# Each build runs in a folder of its own, from the built-in defaults; the
# plug-ins are found beside each program. Exits 1 and lists the files that
# differ when any does.
set -euo pipefail
cd "$(dirname "$0")/.."
before=$(realpath "$1")
after=$(realpath "$2")
examples=$(realpath examples)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A model whose step ROOT takes the square root of an amount that runs out
# at time 0.61: every run past it fails, as a time course, a scan point or
# an ensemble's realisation.
root="$work/root.zym"
{
  sed '/^Title=/,$d' "$examples/exchange.zym"
  cat <<'EOF'
Title=Root of a negative amount
TotalMetabolites=2
TotalSteps=2
TotalMoieties=0
TotalCompartments=1
TotalUDKinetics=1
UDKType=Square root
User-defined=1
Reversible=0
Substrates=1
Products=1
Modifiers=0
Constants=0
FunctionName=Square root
Description=S^0.5
Nodes=4
Node=37,64
Node=115,64
Index=0
Name=S
Node=79,94
Node=78,64
Value=5.000000e-01
Metabolite=A
Concentration=1
Compartment=0
Type=1
Metabolite=B
Concentration=0
Compartment=0
Type=1
Step=DRAIN
Equation=A -> 
KineticType=Constant flux (irreversible)
Flux=0
Reversible=0
Substrates=1
Products=0
Modifiers=0
Constants=1
Subs0=0
Param0=1
Step=ROOT
Equation=A -> B
KineticType=Square root
Flux=0
Reversible=0
Substrates=1
Products=1
Modifiers=0
Constants=0
Subs0=0
Prod0=1
Compartment=cell
Volume=1.000000e+00
Comments
EndComments
EOF
  sed '1,/^EndComments$/d' "$examples/exchange.zym"
} >"$root"

# The exchange example from k1 = 2 with a Fitting task of k1 to the time
# course of A that the example simulates at k1 = 1 (data.dyn, written by
# the case itself), as bench/fit_scale.sh sets it up on a grid.
fit="$work/fit.zym"
sed 's/^Param0=1$/Param0=2/' "$examples/exchange.zym" | awk '
  function item(title, type, name) { printf "Title=%s\nType=%d\nI=%s\n", title, type, name }
  /^Fitting$/ {
    print "Fitting\nEnabled=1\nSetModel=0\nFitDyn=1\nConstrained=0\nFitDataFile=data.dyn\nFitSeparator=9\nFitLines=0"
    print "Method=Levenberg-Marquardt\nP0=100\nP1=1e-06\nP2=0.5\nP3=1\nP4=1\nParameters=1"
    print "MinType=1\nMaxType=1\nMinIneq=0\nMaxIneq=0\nMinD=0.1\nMaxD=10\nIsParameter=1"
    item("R1.k1", 3, "R1")
    print "Min=0.5000000000000000\nMax=4.0000000000000000\nDensity=2\nLog=0\nIndependent=1\nGrid=-1"
    print "Title=\nType=0\nTitle=\nType=0\nAdjConcentrations=0\nFitXItems=0\nFitYItems=1"
    item("[A]", 1, "A")
    exit
  }
  { print }' >"$fit"

commands=()
for example in glycolysis exchange branched_pathway feedback_loop; do
  base="$examples/$example.zym"
  commands+=(
    "info $base" "info $base --json" "rates $base"
    "convert $base $example.zym" "convert $base $example.xml" "convert $base - --to sbml"
    "simulate $base --out $example.tsv" "simulate $base --out - --points 7 --amounts"
    "steady $base" "steady $base --json"
    "fit $base" "optimise $base"
  )
done
glycolysis="$examples/glycolysis.zym"
exchange="$examples/exchange.zym"
commands+=(
  "convert $glycolysis g.xml && plexa convert g.xml g-back.zym && plexa info g.xml"
  "build $glycolysis soup.zym --soup 5 --mobile Glc --scatter HK(k)=uniform:20"
  "build $glycolysis soup-single.zym --soup 3 --single-unit --reactions-in-external --mobile Glc=0.5"
  "build $glycolysis grid.zym --grid 4x3 --mobile Glc --scatter HK(k)=normal --scatter V(cell)=posnormal:30"
  "build $glycolysis grid-seed.zym --grid 3x3 --mobile Glc --scatter [Glc]i=uniform --seed 7"
  "build $glycolysis gis.zym --grid-in-soup 2x3 --mobile Glc --mobile ATP=2 --scatter HK(k)=posnormal --seed 12345"
  "build $exchange ex.xml --grid 2x2 --mobile A --scatter R1(k1)=uniform:50"
  "build $exchange - --soup 2 --mobile A"
  "build $exchange too-big.zym --grid 1024x1024 --mobile A"
  "build $exchange grid.zym --grid 8x8 --mobile A --seed 3 && plexa simulate grid.zym --out grid.tsv --heatmap A --heatmap-out heat.png --heatmap-at 1"
  "build $exchange grid.zym --grid 4x4 --mobile A --scatter R1(k1)=uniform && plexa simulate grid.zym --unit-stats --out stats.tsv"
  "build $exchange grid.zym --grid 4x4 --mobile A && plexa steady grid.zym --json"
  "build $exchange grid.zym --grid 3x4 --mobile A && plexa steady grid.zym --out - --heatmap A --heatmap-out a.png"
  "build $exchange grid.zym --grid 3x3 --mobile A && plexa steady grid.zym --unit-stats --out stats.tsv"
  "steady $glycolysis --stability --mca" "steady $glycolysis --mca-steps HK --json" "steady $glycolysis --mca-steps nosuch"
  "info missing.zym" "convert $glycolysis no/such/folder.zym" "simulate missing.zym"
  "build $glycolysis x.zym --grid 0x3" "build $glycolysis x.zym --scatter nosuch(k)=uniform"
  "info /dev/null" "convert /dev/null x.xml --from sbml"
  "simulate $root --end 2 --points 20 --out root.tsv" "simulate $glycolysis --max-steps 10 --out -"
  "steady $glycolysis --strategy integrate --max-time 100 --out -" "steady $root --out -"
  "scan $root --scan [A]i=0.5:8:3 --end 2 --points 2 --out -" "scan $root --steady --scan [A]i=0.5:8:2 --out -"
  "ensemble $root --seeds 1..2 --grid 2x2 --scatter [A]i=uniform:50 --end 2 --out -"
  "build $root grid.zym --grid 2x2 && plexa simulate grid.zym --unit-stats --end 2 --out -"
  "simulate $exchange --end 10 --points 20 --species A --out data.dyn && cp $fit fit.zym &&
   plexa fit fit.zym --json --residuals-out residuals.txt && plexa fit fit.zym --method patwalk"
  "simulate $root --end 10 --points 20 --species A --out data.dyn; cp $fit fit.zym && plexa fit fit.zym"
  "scan $examples/feedback_loop.zym --shard 0/3 --out s0.tsv && plexa scan $examples/feedback_loop.zym --shard 2/3 --out s2.tsv &&
   plexa merge s0.tsv --out m.tsv; plexa merge s0.tsv s2.tsv s0.tsv --out m.tsv; plexa merge s0.tsv s2.tsv --out m.tsv;
   plexa scan $examples/feedback_loop.zym --shard 1/3 --out s1.tsv && plexa merge s2.tsv s1.tsv s0.tsv --out m.tsv"
  # The time an interrupt reaches depends on the machine: only the words are compared.
  "build $glycolysis big.zym --grid 64x64 --mobile Glc --scatter HK(k)=uniform:20 >/dev/null &&
   timeout -s INT 2 plexa simulate big.zym --end 1e4 --points 1000000 --out - 2>&1 >/dev/null |
   sed -E 's/at time [^ ]+/at time T/'; rm big.zym"
)

run() {
  local program=$1 folder=$2
  mkdir -p "$folder/config"
  local i=0
  for command in "${commands[@]}"; do
    i=$((i + 1))
    local case="$folder/$(printf %03d "$i")"
    mkdir -p "$case"
    printf '%s\n' "$command" >"$case/command"
    (
      cd "$case"
      export XDG_CONFIG_HOME="$folder/config" PATH="$(dirname "$program"):$PATH"
      set +e
      eval "plexa $command" >stdout 2>stderr
      echo $? >exit-code
    )
  done
}

run "$before" "$work/before"
run "$after" "$work/after"
if diff -r "$work/before" "$work/after"; then
  echo "identical: ${#commands[@]} commands"
  exit 0
fi
exit 1
