#pragma once

#include <cstdio>

#include "model/message_sink.h"

namespace plexa::cli {

// Shows each message as one block on standard error: a first line that
// starts with "warning: ", "note: " or "error: ", then the text with its own
// line breaks. Questions are answered No, as a script cannot answer them.
class StderrMessageSink final : public MessageSink {
 public:
  explicit StderrMessageSink(std::FILE* stream = stderr) : stream_(stream) {}

  void ShowWarningText(std::string_view text) override;
  void ShowResourceMessage(std::string_view text, MessageIcon icon) override;
  void ShowFileIoWarning(std::string_view text) override;
  bool AskYesNo(std::string_view text) override;

  // Errors of the command line itself, in the same block form.
  void ShowError(std::string_view text);

 private:
  void Write(std::string_view prefix, std::string_view text);

  std::FILE* stream_;
};

}  // namespace plexa::cli
