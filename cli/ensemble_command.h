#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/build_command.h"
#include "cli/run_options.h"

namespace plexa::cli {

struct CommandContext;

// plexa ensemble BASE --seeds A..B [build options] [run options]: builds
// one realisation per seed in memory, runs each and writes the statistics
// over its units, one row per seed, time and quantity:
//
//   seed  [time]  quantity  of  n  mean  sd  min  max  q05  q25  q50  q75  q95
//
// and, with summaryOut, the statistics over the realisations
// (cli/realisation_summary.h).
struct EnsembleCommand {
  // base, topology, mobile and scatter requests; its seed is unused.
  BuildCommand build;
  std::string seeds;
  bool steady = false;
  // threads: realisations run on this many at once, each on one.
  TimeCourseOptions run;
  std::vector<std::string> fluxes;
  // A folder that gets each realisation as seed-K.zym, as plexa build
  // --seed K writes it.
  std::optional<std::string> keep;
  std::optional<std::string> shard;
  std::string output = "-";
  std::optional<std::string> summaryOut;
};

// 0 when every realisation ran and the tables were written; 1 when the base
// did not load, a realisation failed (the table holds the others) or a
// table could not be written; 2 for a usage error.
int RunEnsemble(const EnsembleCommand& command, CommandContext& context);

// "A..B", 0 <= A <= B <= 2147483647; the message says what it must be.
std::optional<std::string> ParseSeedRange(const std::string& text, int64_t& first, int64_t& last);

// plexa merge SHARDS... --out F [--summary-out S]: the table of the
// unsharded run from its shards, byte for byte, and for an ensemble the
// statistics over its realisations.
struct MergeCommand {
  std::vector<std::string> shards;
  std::string output = "-";
  std::optional<std::string> summaryOut;
};

int RunMerge(const MergeCommand& command, CommandContext& context);

}  // namespace plexa::cli
