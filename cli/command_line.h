#pragma once

#include <optional>
#include <string>

#include "cli/build_command.h"
#include "cli/ensemble_command.h"
#include "cli/scan_command.h"
#include "cli/simulate_command.h"
#include "cli/steady_command.h"
#include "cli/task_command.h"

namespace plexa::cli {

class StderrMessageSink;

// What the command line asks for, parsed and checked.
struct CommandLine {
  enum class Command { Convert, Info, Rates, Build, Simulate, Steady, Fit, Optimise, Scan, Ensemble, Merge };
  Command command = Command::Info;
  // convert IN OUT, info FILE, rates FILE
  std::string input;
  std::string output;
  // The formats of convert's files, where an option names them; otherwise
  // each file's extension decides (app/file_formats.h).
  std::optional<FileFormat> from;
  std::optional<FileFormat> to;
  bool json = false;
  BuildCommand build;
  SimulateCommand simulate;
  SteadyCommand steady;
  // fit MODEL, optimise MODEL
  TaskCommand task;
  ScanCommand scan;
  EnsembleCommand ensemble;
  MergeCommand merge;
};

// Parses argv into commandLine. Returns an exit code when the parse itself
// ends the run: after --help or --version (0), or after a usage error or a
// missing command (2, with the message or the usage on standard error).
//
// The parser is the only part of the program that includes the argument
// library: that header-only library alone costs about 12 s of compilation,
// which this file pays once and no other file pays again.
std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& commandLine, StderrMessageSink& messages);

}  // namespace plexa::cli
