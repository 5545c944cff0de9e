/*
 * Splits a run's jobs into K/N slices, writes the line that marks a slice's file, and puts such
 * files together again. ReadShardSet reads only the first two lines of each file, checks that they
 * belong to one run, and keeps every path in slice order with the offset of its first row.
 * CopyShardRows then opens the files anew and starts at those offsets, so the files must stay
 * unchanged between the two calls.
 */
#include "cli/shard_files.h"

#include <fmt/format.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <algorithm>

#include "cli/tab_fields.h"

namespace plexa::cli {
namespace {

constexpr std::string_view kMagic = "#plexa-shard";

// The whole text must be one number: "12x", "+1", an empty text and a value beyond 64 bits all
// give nothing.
std::optional<int64_t> Integer(std::string_view text) {
  int64_t value = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || stop != text.data() + text.size()) return std::nullopt;
  return value;
}

// A first line longer than this is no shard's.
constexpr std::size_t kLongestShardLine = 1 << 20;
constexpr std::size_t kCopyPiece = 1 << 20;

// What the first two lines of one file say; rowsAt is the byte offset just after the header line.
struct ShardHead {
  std::string path;
  std::string kind;
  std::string run;
  Shard shard;
  int64_t total = 0;
  std::string header;
  int64_t rowsAt = 0;
};

// One line with its line end, or nothing at the end of the file or past
// the longest line.
std::optional<std::string> Line(std::ifstream& in, std::size_t longest) {
  std::string line;
  // c stays an int, so that a byte of value 255 is not taken for the end of the file.
  for (int c = in.get(); c != EOF; c = in.get()) {
    line += static_cast<char>(c);
    if (c == '\n') return line;
    if (line.size() > longest) return std::nullopt;
  }
  return std::nullopt;
}

std::variant<ShardHead, std::string> ReadShardHead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return fmt::format("cannot read {}: {}", path, std::strerror(errno));
  const std::string notShard =
      fmt::format("{} is no shard file (its first line must be {} KIND RUN K N TOTAL)", path, kMagic);
  const std::optional<std::string> first = Line(in, kLongestShardLine);
  if (!first) return notShard;
  const std::vector<std::string_view> fields = TabFields(std::string_view(*first).substr(0, first->size() - 1));
  if (fields.size() != 6 || fields[0] != kMagic) return notShard;
  ShardHead head;
  head.path = path;
  head.kind = std::string(fields[1]);
  head.run = std::string(fields[2]);
  const auto index = Integer(fields[3]);
  const auto count = Integer(fields[4]);
  const auto total = Integer(fields[5]);
  // The range check on the index also guards ReadShardSet, which uses it to address the slices: 3
  // of 4 passes, 4 of 4 does not.
  if (!index || !count || !total || *count < 1 || *index < 0 || *index >= *count || *total < 0) return notShard;
  head.shard = {*index, *count};
  head.total = *total;
  std::optional<std::string> header = Line(in, kLongestShardLine);
  if (!header) return notShard;
  head.header = std::move(*header);
  // The file is open in binary mode, so this is a plain byte position that CopyShardRows can seek
  // to.
  head.rowsAt = static_cast<int64_t>(in.tellg());
  return head;
}

// The message of the first shard whose run is not the first shard's.
std::optional<std::string> DifferentRun(const std::vector<std::string>& paths, const std::vector<ShardHead>& heads) {
  // Comparing with the first is enough, since heads that all equal it equal each other. The index
  // is left out, as it is what should differ.
  const ShardHead& first = heads.front();
  for (std::size_t f = 1; f < heads.size(); ++f) {
    const ShardHead& head = heads[f];
    if (head.kind != first.kind || head.run != first.run || head.shard.count != first.shard.count ||
        head.total != first.total || head.header != first.header) {
      return fmt::format("{} and {} are shards of different runs", paths.front(), paths[f]);
    }
  }
  return std::nullopt;
}

// Fewer files than slices: the first ten missing ones named, without a
// slot for every slice (the count may be huge).
std::string TooFewShards(const std::vector<ShardHead>& heads) {
  const int64_t count = heads.front().shard.count;
  std::vector<int64_t> given;
  for (const ShardHead& head : heads) given.push_back(head.shard.index);
  std::sort(given.begin(), given.end());
  std::string missing;
  // Each given index is passed over once and the loop ends at ten names, so it takes at most ten
  // steps more than there are files, however large the count.
  for (int64_t k = 0, listed = 0; k < count && listed < 10; ++k) {
    if (std::binary_search(given.begin(), given.end(), k)) continue;
    missing += fmt::format("{}{}/{}", missing.empty() ? "" : ", ", k, count);
    ++listed;
  }
  const int64_t files = static_cast<int64_t>(heads.size());
  return fmt::format("{} shards of {} are given; the shards {}{} are missing", files, count, missing,
                     count - files > 10 ? ", ..." : "");
}

}  // namespace

// Writes shard only on success. The text is split at the first slash, so "1/2/3" fails because
// "2/3" is no number.
std::optional<std::string> ParseShard(std::string_view text, Shard& shard) {
  const std::string expected = fmt::format("--shard '{}' must be K/N, N from 1 up and K from 0 to N - 1", text);
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return expected;
  const auto index = Integer(text.substr(0, slash));
  const auto count = Integer(text.substr(slash + 1));
  if (!index || !count || *count < 1 || *index < 0 || *index >= *count) return expected;
  shard = {*index, *count};
  return std::nullopt;
}

// Bound k is total * k / count rounded down, and one slice ends where the next begins, so there
// are no gaps or overlaps. 10 jobs in 4 slices have the bounds 0, 2, 5, 7, 10, thus sizes 2, 3, 2,
// 3. With fewer jobs than slices some slices are empty. The count must not be zero.
std::pair<int64_t, int64_t> ShardSlice(const Shard& shard, int64_t total) {
  // In 128 bits: total times the index must not overflow.
  const auto bound = [&](int64_t k) {
    return static_cast<int64_t>(static_cast<__int128>(total) * k / shard.count);
  };
  return {bound(shard.index), bound(shard.index + 1)};
}

std::string ShardLine(std::string_view kind, std::string_view run, const Shard& shard, int64_t total) {
  std::string plainRun(run);
  // A tab or line end inside RUN would break the six fields that ReadShardHead expects. KIND is
  // written as given and must hold neither.
  for (char& c : plainRun) {
    if (c == '\t' || c == '\n') c = ' ';
  }
  return fmt::format("{}\t{}\t{}\t{}\t{}\t{}\n", kMagic, kind, plainRun, shard.index, shard.count, total);
}

std::variant<ShardSet, std::string> ReadShardSet(const std::vector<std::string>& paths) {
  if (paths.empty()) return "merge needs one shard file or more";
  std::vector<ShardHead> heads;
  for (const std::string& path : paths) {
    std::variant<ShardHead, std::string> read = ReadShardHead(path);
    if (auto* message = std::get_if<std::string>(&read)) return *message;
    heads.push_back(std::get<ShardHead>(std::move(read)));
  }
  const ShardHead& first = heads.front();
  // Comes before any use of the count, because the steps below take the first file's count for all
  // of them.
  if (auto different = DifferentRun(paths, heads)) return *different;
  if (first.shard.count > static_cast<int64_t>(paths.size())) return TooFewShards(heads);
  // The count comes from a file and may be huge; after the check above it is no larger than the
  // number of files, which bounds this allocation.
  std::vector<const ShardHead*> slices(static_cast<std::size_t>(first.shard.count), nullptr);
  for (std::size_t f = 0; f < heads.size(); ++f) {
    const ShardHead& head = heads[f];
    const ShardHead*& slot = slices[head.shard.index];
    if (slot != nullptr) {
      return fmt::format("{} holds shard {}/{} a second time", paths[f], head.shard.index, head.shard.count);
    }
    // Points into heads, which must not grow from here on.
    slot = &head;
  }
  std::string missing;
  for (std::size_t k = 0; k < slices.size(); ++k) {
    if (slices[k] == nullptr) missing += fmt::format("{}{}/{}", missing.empty() ? "" : ", ", k, slices.size());
  }
  if (!missing.empty()) return "the shards " + missing + " are missing";
  ShardSet set{first.kind, first.header, {}};
  for (const ShardHead* slice : slices) set.slices.emplace_back(slice->path, slice->rowsAt);
  return set;
}

// consume gets a view into a buffer that changes right after the call, so it must copy what it
// wants to keep. It may already have received rows when an error is returned.
std::optional<std::string> CopyShardRows(const ShardSet& set, const std::function<void(std::string_view)>& consume) {
  std::vector<char> piece(kCopyPiece);
  for (const auto& [path, rowsAt] : set.slices) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(rowsAt);
    if (!in) return fmt::format("cannot read {}: {}", path, std::strerror(errno));
    std::string carried;
    while (in) {
      in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
      // The last read usually comes up short and puts the stream in a failed state, yet gcount
      // still tells how many bytes arrived; they are added before the loop ends.
      carried.append(piece.data(), static_cast<std::size_t>(in.gcount()));
      // Only whole lines are handed on. If a piece ends in "5\t1", those bytes wait for the rest
      // of their line in the next piece; a line longer than a piece keeps growing here until its
      // end arrives.
      const std::size_t lastEnd = carried.rfind('\n');
      if (lastEnd == std::string::npos) continue;
      consume(std::string_view(carried).substr(0, lastEnd + 1));
      carried.erase(0, lastEnd + 1);
    }
    // Tests bad alone, since reaching the end of the file also sets the fail state.
    if (in.bad()) return fmt::format("cannot read {}: {}", path, std::strerror(errno));
    if (!carried.empty()) return fmt::format("{} ends inside a line: the shard is incomplete", path);
  }
  return std::nullopt;
}

}  // namespace plexa::cli
