#pragma once

// The exit status of every command of plexa and of the tools beside it.
//
//   0  success
//   1  the work failed: a file could not be loaded or saved, standard
//      output could not be written, the build needs more memory than is
//      available, or memory ran out
//   2  a usage error: the command line asks for something not accepted
//
// A run ended by SIGINT, SIGTERM or SIGHUP ends by that signal, which the
// shell reports as 128 + its number (130 for SIGINT).

namespace plexa::cli {

enum ExitCode : int {
  kExitSuccess = 0,
  kExitFailed = 1,
  kExitUsage = 2,
};

}  // namespace plexa::cli
