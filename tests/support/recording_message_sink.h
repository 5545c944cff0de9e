#pragma once

#include <string>
#include <vector>

#include "model/message_sink.h"

namespace plexa::testing {

// Records every message the core shows to it, so a test can check which
// messages appeared and in what order.
class RecordingMessageSink final : public MessageSink {
 public:
  struct Message {
    Severity severity;
    std::string text;
    // Whether it was a question rather than a message.
    bool question = false;
  };

  void Show(Severity severity, std::string_view text) override {
    messages.push_back({severity, std::string(text)});
  }
  bool AskYesNo(std::string_view text) override {
    messages.push_back({Severity::Note, std::string(text), true});
    return answer;
  }

  // The texts alone, in order.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& message : messages) texts.push_back(message.text);
    return texts;
  }

  std::vector<Message> messages;
  // What AskYesNo answers.
  bool answer = true;
};

}  // namespace plexa::testing
