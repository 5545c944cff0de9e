#include "cli/stderr_message_sink.h"

namespace plexa::cli {

void StderrMessageSink::ShowWarningText(std::string_view text) { Write("warning: ", text); }

void StderrMessageSink::ShowResourceMessage(std::string_view text, MessageIcon icon) {
  const bool warns = icon == MessageIcon::Warning || icon == MessageIcon::Exclamation;
  Write(warns ? "warning: " : "note: ", text);
}

void StderrMessageSink::ShowFileIoWarning(std::string_view text) { Write("note: ", text); }

bool StderrMessageSink::AskYesNo(std::string_view text) {
  Write("note: ", text);
  return false;
}

void StderrMessageSink::ShowError(std::string_view text) { Write("error: ", text); }

void StderrMessageSink::Write(std::string_view prefix, std::string_view text) {
  std::fwrite(prefix.data(), 1, prefix.size(), stream_);
  std::fwrite(text.data(), 1, text.size(), stream_);
  std::fputc('\n', stream_);
  std::fflush(stream_);
}

}  // namespace plexa::cli
