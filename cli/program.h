#pragma once

#include <cstdio>

namespace plexa::cli {

class StderrMessageSink;

// The whole of "plexa ARGUMENTS" but the process itself: parses the command
// line, makes the run's context (the defaults file read into it), runs the
// command and returns its exit code (exit_codes.h). The report goes to out,
// the progress and the messages' stream to err (the sink's). Running out of
// memory and failing to write standard output are ordinary failures of a
// run, reported like any other; the unwinding closes and removes a
// temporary file on its way. main() passes the process's streams; a test
// passes files of its own, so a command runs in the test's process.
int RunProgram(int argc, char** argv, StderrMessageSink& messages, std::FILE* out, std::FILE* err);

}  // namespace plexa::cli
