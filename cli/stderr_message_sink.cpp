/*
 * Writes messages to the stream with a prefix for their severity, and flushes after each one.
 */
#include "cli/stderr_message_sink.h"

namespace plexa::cli {

void StderrMessageSink::Show(Severity severity, std::string_view text) {
  switch (severity) {
    case Severity::Error:
      return Write("error: ", text);
    case Severity::Warning:
      return Write("warning: ", text);
    case Severity::Note:
      return Write("note: ", text);
  }
}

bool StderrMessageSink::AskYesNo(std::string_view text) {
  Write("note: ", text);
  return false;
}

void StderrMessageSink::Write(std::string_view prefix, std::string_view text) {
  // Written by length, because a string_view need not end in a null character.
  std::fwrite(prefix.data(), 1, prefix.size(), stream_);
  std::fwrite(text.data(), 1, text.size(), stream_);
  std::fputc('\n', stream_);
  // Makes the message appear at once even when the stream given is a buffered one.
  std::fflush(stream_);
}

}  // namespace plexa::cli
