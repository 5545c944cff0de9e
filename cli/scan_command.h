#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/build_command.h"
#include "cli/population_runs.h"
#include "cli/run_options.h"

namespace plexa::cli {

struct CommandContext;

// plexa scan MODEL: runs the file's Scan task, or the scan the --scan
// options define in its place, one run per point, and writes one tidy table
// with the point's number and its scanned values as the first columns.
struct ScanCommand {
  std::string model;
  // "LABEL=MIN:MAX:N[:log]", in the order given; the first varies slowest.
  std::vector<std::string> scans;
  // With --build: MODEL is the base, rebuilt for every point with these
  // options (and the point's values set on the base first).
  bool rebuild = false;
  BuildCommand build;
  // A steady state per point instead of a time course.
  bool steady = false;
  // Threads: points run on this many at once, each on one (0: the CPUs the
  // process may use).
  TimeCourseOptions run;
  RecordChoice record;
  // With unit statistics over one scanned value: the picture of a base
  // metabolite's median and bands at each point's last time against it.
  std::string band;
  std::string bandOut;
  std::optional<std::string> shard;
  // "-" is standard output.
  std::string output = "-";
};

// 0 when every point ran and the table was written; 1 when the file did not
// load, a point's run failed (the table then holds the others) or the table
// could not be written; 2 for a usage error.
int RunScan(const ScanCommand& command, CommandContext& context);

}  // namespace plexa::cli
