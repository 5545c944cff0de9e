#!/usr/bin/env bash
# Builds and saves the largest extensions end to end through plexa build,
# then loads and saves the largest file through plexa convert, and reports
# wall time and peak memory of each next to a reference measured in the same
# run on the same bytes: for a build, copying the written file and fsyncing
# the copy; for a convert, reading the file with cat. The ratio to the
# reference is the figure to compare across machines. Targets: a build at
# most 8 x its reference and its peak at most 1.3 x the file it writes; a
# convert loads at least 150 MB/s and saves at least 700 MB/s; after each
# convert, load_save_bench (when built beside plexa) times the load and the
# save apart against a read of the same file.
# BENCH_ALL=1 adds the eighteen-species grid of 1024 x 1024 (about 6 GB
# written). With more than one program given, each case runs them in turn,
# so a before/after comparison sees the same load on a shared machine;
# BENCH_REPEAT=N repeats every case N times.
#
#   bench/build_scale.sh [PLEXA...]      (default build/bin/plexa)
set -euo pipefail
cd "$(dirname "$0")/.."
programs=("$@")
[[ ${#programs[@]} -gt 0 ]] || programs=(build/bin/plexa)
repeat="${BENCH_REPEAT:-1}"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Wall seconds and peak KiB of a command, as "SECONDS KIB".
measure() {
  /usr/bin/time -o "$out/time" -f '%e %M' "$@" >/dev/null 2>&1
  cat "$out/time"
}

# plexa writes past the page cache, so its file may not be cached, and
# the memory the kernel hands out first can cost more than later: the
# reference is the faster of two copies.
write_reference() {
  local first second
  first=$(measure dd if="$out/model.zym" of="$out/copy.zym" bs=4M conv=fsync | cut -d' ' -f1)
  rm -f "$out/copy.zym"
  second=$(measure dd if="$out/model.zym" of="$out/copy.zym" bs=4M conv=fsync | cut -d' ' -f1)
  rm -f "$out/copy.zym"
  awk -v a="$first" -v b="$second" 'BEGIN { print (a < b ? a : b) }'
}

build() {
  local name=$1
  shift
  for ((i = 0; i < repeat; ++i)); do
    for plexa in "${programs[@]}"; do
      local stats reference bytes
      stats=$(measure "$plexa" build "$@" "$out/model.zym")
      bytes=$(stat -c %s "$out/model.zym")
      reference=$(write_reference)
      awk -v name="$name" -v plexa="$plexa" -v stats="$stats" -v ref="$reference" -v bytes="$bytes" 'BEGIN {
        split(stats, s, " ");
        printf "%-34s %-24s %7.2f s %6.2f GB peak (%.2f x file) | write+fsync %6.2f s | ratio %5.1f x\n",
               name, plexa, s[1], s[2] / 1048576, s[2] * 1024 / bytes, ref, s[1] / (ref > 0 ? ref : 0.01) }'
      rm -f "$out/model.zym"
    done
  done
}

convert() {
  "${programs[0]}" build examples/exchange.zym "$out/grid.zym" --grid 1024x1024 --mobile A=0.5 >/dev/null 2>&1
  local bytes
  bytes=$(stat -c %s "$out/grid.zym")
  for ((i = 0; i < repeat; ++i)); do
    for plexa in "${programs[@]}"; do
      local stats reference
      stats=$(measure "$plexa" convert "$out/grid.zym" "$out/model.zym")
      reference=$(measure cat "$out/grid.zym" | cut -d' ' -f1)
      awk -v plexa="$plexa" -v stats="$stats" -v ref="$reference" -v bytes="$bytes" 'BEGIN {
        split(stats, s, " ");
        printf "%-34s %-24s %7.2f s %6.2f GB peak (%.0f MB/s) | cat %6.2f s | ratio %5.1f x\n",
               "convert of the exchange grid file", plexa, s[1], s[2] / 1048576, bytes / 1e6 / s[1], ref,
               s[1] / (ref > 0 ? ref : 0.01) }'
      rm -f "$out/model.zym"
      # The load and the save apart, by the timing program built beside plexa.
      local split="${plexa%/*}/load_save_bench"
      [[ -x "$split" ]] && printf '%-34s %-24s %s\n' "  load and save apart" "$plexa" \
        "$(GLIBC_TUNABLES=glibc.malloc.hugetlb=1 "$split" "$out/grid.zym" "$out/model.zym")"
      rm -f "$out/model.zym"
    done
  done
}

build "A <-> B, grid 1024x1024" examples/exchange.zym --grid 1024x1024 --mobile A=0.5
build "A <-> B, grid in soup 1024x1024" examples/exchange.zym --grid-in-soup 1024x1024 --mobile A=0.5
build "18 species, soup 16385" examples/branched_pathway.zym --soup 16385 --mobile S --mobile Q --mobile NADH
if [[ "${BENCH_ALL:-}" == 1 ]]; then
  build "18 species, grid 1024x1024" examples/branched_pathway.zym --grid 1024x1024 --mobile S --mobile Q --mobile NADH
fi
convert
