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
