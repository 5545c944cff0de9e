#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/file_formats.h"
#include "cli/build_options.h"
#include "extension/extension_settings.h"

namespace plexa::cli {

struct CommandContext;

struct BuildCommand {
  // "-" reads standard input, or writes standard output.
  std::string base;
  std::string output;
  // Formats named by --from and --to; otherwise the extensions decide.
  std::optional<FileFormat> baseFormat;
  std::optional<FileFormat> outputFormat;
  // Topology and sizes; the start values of the main window (a grid of
  // 1 x 2) when no topology option is given.
  ExtensionSettings settings = ExtensionSettings::StartValues();
  std::vector<MobileRequest> mobile;
  std::vector<ScatterRequest> scatters;
  // Seeds the random source before the build; without it the source starts
  // from its fixed table, as every run always has.
  std::optional<std::uint32_t> seed;
  // Show the phases of a long build on standard error.
  bool showProgress = false;
  // Build even when the estimated memory exceeds the memory available.
  bool force = false;
};

// Loads the base, applies the requests, builds the extended model, puts it
// into the document and saves the document. Prints the base and extended
// statistics and the estimate of memory and file size on standard output
// (on standard error when the model goes to standard output). Refuses
// before building when the output cannot be written or, without force,
// when the estimate exceeds the available memory. Returns an exit code
// (exit_codes.h).
int RunBuild(BuildCommand& command, CommandContext& context);

}  // namespace plexa::cli
