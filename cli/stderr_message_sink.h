#pragma once

#include <cstdio>

#include "model/message_sink.h"

namespace plexa::cli {

// Shows each message as one block on standard error: a first line that
// starts with "error: ", "warning: " or "note: " after its severity, then the
// text with its own line breaks. Questions are answered No, as a script
// cannot answer them.
class StderrMessageSink final : public MessageSink {
 public:
  explicit StderrMessageSink(std::FILE* stream = stderr) : stream_(stream) {}

  void Show(Severity severity, std::string_view text) override;
  bool AskYesNo(std::string_view text) override;

  // Show(Severity::Error, text): the command line's own errors.
  void ShowError(std::string_view text) { Show(Severity::Error, text); }

 private:
  void Write(std::string_view prefix, std::string_view text);

  std::FILE* stream_;
};

}  // namespace plexa::cli
