#include "cli/shard_files.h"

#include <fmt/format.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

namespace plexa::cli {
namespace {

constexpr std::string_view kMagic = "#plexa-shard";

std::optional<int64_t> Integer(std::string_view text) {
  int64_t value = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || stop != text.data() + text.size()) return std::nullopt;
  return value;
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line = line.substr(tab + 1);
  }
}

struct ShardFile {
  std::string kind;
  std::string run;
  Shard shard;
  int64_t total = 0;
  std::string header;
  std::string rows;
};

std::variant<ShardFile, std::string> ReadShard(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return fmt::format("cannot read {}: {}", path, std::strerror(errno));
  std::ostringstream whole;
  whole << in.rdbuf();
  const std::string text = whole.str();
  const std::size_t firstEnd = text.find('\n');
  const std::size_t headerEnd = firstEnd == std::string::npos ? std::string::npos : text.find('\n', firstEnd + 1);
  const std::string notShard =
      fmt::format("{} is no shard file (its first line must be {} KIND RUN K N TOTAL)", path, kMagic);
  if (headerEnd == std::string::npos || !text.ends_with('\n')) return notShard;
  const std::vector<std::string_view> fields = Fields(std::string_view(text).substr(0, firstEnd));
  if (fields.size() != 6 || fields[0] != kMagic) return notShard;
  ShardFile file;
  file.kind = std::string(fields[1]);
  file.run = std::string(fields[2]);
  const auto index = Integer(fields[3]);
  const auto count = Integer(fields[4]);
  const auto total = Integer(fields[5]);
  if (!index || !count || !total || *count < 1 || *index < 0 || *index >= *count || *total < 0) return notShard;
  file.shard = {*index, *count};
  file.total = *total;
  file.header = text.substr(firstEnd + 1, headerEnd - firstEnd);
  file.rows = text.substr(headerEnd + 1);
  return file;
}

}  // namespace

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

std::pair<int64_t, int64_t> ShardSlice(const Shard& shard, int64_t total) {
  // In 128 bits: total times the index must not overflow.
  const auto bound = [&](int64_t k) {
    return static_cast<int64_t>(static_cast<__int128>(total) * k / shard.count);
  };
  return {bound(shard.index), bound(shard.index + 1)};
}

std::string ShardLine(std::string_view kind, std::string_view run, const Shard& shard, int64_t total) {
  std::string plainRun(run);
  for (char& c : plainRun) {
    if (c == '\t' || c == '\n') c = ' ';
  }
  return fmt::format("{}\t{}\t{}\t{}\t{}\t{}\n", kMagic, kind, plainRun, shard.index, shard.count, total);
}

std::variant<MergedShards, std::string> MergeShards(const std::vector<std::string>& paths) {
  if (paths.empty()) return "merge needs one shard file or more";
  std::vector<ShardFile> files;
  for (const std::string& path : paths) {
    std::variant<ShardFile, std::string> read = ReadShard(path);
    if (auto* message = std::get_if<std::string>(&read)) return *message;
    files.push_back(std::get<ShardFile>(std::move(read)));
  }
  const ShardFile& first = files.front();
  std::vector<const ShardFile*> slices(static_cast<std::size_t>(first.shard.count), nullptr);
  for (std::size_t f = 0; f < files.size(); ++f) {
    const ShardFile& file = files[f];
    if (file.kind != first.kind || file.run != first.run || file.shard.count != first.shard.count ||
        file.total != first.total || file.header != first.header) {
      return fmt::format("{} and {} are shards of different runs", paths.front(), paths[f]);
    }
    const ShardFile*& slot = slices[file.shard.index];
    if (slot != nullptr) return fmt::format("{} holds shard {}/{} a second time", paths[f], file.shard.index, file.shard.count);
    slot = &file;
  }
  std::string missing;
  for (std::size_t k = 0; k < slices.size(); ++k) {
    if (slices[k] == nullptr) missing += fmt::format("{}{}/{}", missing.empty() ? "" : ", ", k, slices.size());
  }
  if (!missing.empty()) return "the shards " + missing + " are missing";
  MergedShards merged{first.kind, first.header};
  for (const ShardFile* slice : slices) merged.table += slice->rows;
  return merged;
}

}  // namespace plexa::cli
