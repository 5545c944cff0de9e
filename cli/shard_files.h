#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace plexa::cli {

// "--shard K/N": the K-th (from 0) of N equal slices of a scan's points or
// an ensemble's seeds.
struct Shard {
  int64_t index = 0;
  int64_t count = 1;
};

// The message says what the text must look like.
std::optional<std::string> ParseShard(std::string_view text, Shard& shard);

// The jobs first to end - 1 of the shard's slice of total jobs: slices
// differ in size by one at most, and together they are every job once.
std::pair<int64_t, int64_t> ShardSlice(const Shard& shard, int64_t total);

// A shard file is the slice's part of the table after one line that says
// which slice of which run it is:
//
//   #plexa-shard KIND RUN K N TOTAL   (tab-separated)
//
// followed by the table's header and the slice's rows. RUN tells runs of
// one kind and size apart (an ensemble's seeds, a scan's ranges); a tab in
// it becomes a space.
std::string ShardLine(std::string_view kind, std::string_view run, const Shard& shard, int64_t total);

struct MergedShards {
  // "scan" or "ensemble".
  std::string kind;
  // The header and every row in job order: the unsharded run's table.
  std::string table;
};

// Reads the shard files (in any order) and joins them. The message names a
// file that is no shard, shards of different runs (kinds, runs, counts or
// headers) and a slice missing or given twice.
std::variant<MergedShards, std::string> MergeShards(const std::vector<std::string>& paths);

}  // namespace plexa::cli
