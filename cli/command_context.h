#pragma once

#include <cstdio>

#include "app/run_context.h"
#include "cli/stderr_message_sink.h"

namespace plexa::cli {

// What a command works with besides its options: the run's collaborators,
// the sink of its messages (the run's own, which also shows the command's
// errors) and the streams of its report and of its progress. main() makes
// one over the process's streams; a test makes one over files of its own
// and calls the command directly.
struct CommandContext {
  RunContext& run;
  StderrMessageSink& messages;
  std::FILE* out = stdout;
  std::FILE* err = stderr;

  ModelContext Models() { return run.Models(); }
};

}  // namespace plexa::cli
