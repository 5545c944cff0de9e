#pragma once

#include <cstdint>
#include <functional>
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

// The shard files of one run, checked and in slice order.
struct ShardSet {
  // "scan" or "ensemble".
  std::string kind;
  // The table's header line, with its line end.
  std::string header;
  // Per slice, its file and where its rows begin.
  std::vector<std::pair<std::string, int64_t>> slices;
};

// Reads the first two lines of every shard file (in any order). The message
// names a file that is no shard, shards of different runs (kinds, runs,
// counts or headers) and each slice missing or given twice.
std::variant<ShardSet, std::string> ReadShardSet(const std::vector<std::string>& paths);

// Hands the rows of every slice, in slice order, to consume in pieces of
// whole lines: the rows of the unsharded run. The message names a file
// that cannot be read or ends inside a line.
std::optional<std::string> CopyShardRows(const ShardSet& set, const std::function<void(std::string_view)>& consume);

}  // namespace plexa::cli
