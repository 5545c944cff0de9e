#pragma once

#include <cstdio>
#include <string>

#include "app/file_formats.h"

namespace plexa {
class ModelDocument;
}

namespace plexa::cli {

class StderrMessageSink;

// "-" as a file argument: standard input for a model to read, standard
// output for a model to write.
bool IsStandardStream(const std::string& argument);

// The path that reads the input argument: /dev/stdin for "-", which also
// reads a pipe to its end.
std::string InputPath(const std::string& argument);

// How messages name the argument: "standard input" or "standard output"
// for "-", the path itself otherwise.
std::string ShownInputName(const std::string& argument);
std::string ShownOutputName(const std::string& argument);

// A save in format, for "-" into standard output.
Status SaveToPathOrStandardOutput(ModelDocument& document, const std::string& output, FileFormat format);

// Where a command prints its report: err when the model itself goes to
// standard output, out otherwise.
std::FILE* ReportStream(const std::string& output, std::FILE* out, std::FILE* err);

// Flushes standard output. False, after an error line, when anything
// written to it was lost (a full disk, a closed pipe with SIGPIPE ignored).
bool FinishStandardOutput(StderrMessageSink& messages);

}  // namespace plexa::cli
