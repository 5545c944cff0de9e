/*
 * Gives the file argument "-" its meaning as a standard stream: it becomes a path or a name for
 * messages, receives a saved model, and moves the report to the other stream so that the two do
 * not mix.
 */
#include "cli/standard_streams.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/stderr_message_sink.h"
#include "modelfile/model_document.h"

namespace plexa::cli {

bool IsStandardStream(const std::string& argument) { return argument == "-"; }

std::string InputPath(const std::string& argument) { return IsStandardStream(argument) ? "/dev/stdin" : argument; }

std::string ShownInputName(const std::string& argument) {
  return IsStandardStream(argument) ? "standard input" : argument;
}

std::string ShownOutputName(const std::string& argument) {
  return IsStandardStream(argument) ? "standard output" : argument;
}

Status SaveToPathOrStandardOutput(ModelDocument& document, const std::string& output, FileFormat format) {
  if (!IsStandardStream(output)) return SaveInFormat(document, output, format);
  // What was printed before the model must reach the stream first.
  std::fflush(stdout);
  if (format == FileFormat::Sbml) return SaveInFormat(document, "/dev/stdout", format);
  return document.SaveToDescriptor(STDOUT_FILENO);
}

std::FILE* ReportStream(const std::string& output, std::FILE* out, std::FILE* err) {
  return IsStandardStream(output) ? err : out;
}

bool FinishStandardOutput(StderrMessageSink& messages) {
  // An earlier write may have failed although this flush succeeds. Clearing errno first keeps an
  // unrelated old reason out of the message, which then says "write error".
  errno = 0;
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return true;
  const int error = errno;
  messages.ShowError(std::string("cannot write to standard output: ") +
                     (error != 0 ? std::strerror(error) : "write error"));
  return false;
}

}  // namespace plexa::cli
