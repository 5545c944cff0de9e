#pragma once

#include <string>
#include <vector>

#include "model/message_sink.h"

namespace plexa::testing {

// Records every message the core shows, and installs itself for its
// lifetime, so a test can check which messages appeared and in what order.
class RecordingMessageSink final : public MessageSink {
 public:
  enum class Kind { Warning, Resource, FileIo, Question };
  struct Message {
    Kind kind;
    std::string text;
    MessageIcon icon;
  };

  RecordingMessageSink() : previous_(SetMessageSink(this)) {}
  ~RecordingMessageSink() override { SetMessageSink(previous_); }

  void ShowWarningText(std::string_view text) override { Record(Kind::Warning, text, MessageIcon::Exclamation); }
  void ShowResourceMessage(std::string_view text, MessageIcon icon) override { Record(Kind::Resource, text, icon); }
  void ShowFileIoWarning(std::string_view text) override { Record(Kind::FileIo, text, MessageIcon::Information); }
  bool AskYesNo(std::string_view text) override {
    Record(Kind::Question, text, MessageIcon::Question);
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

 private:
  void Record(Kind kind, std::string_view text, MessageIcon icon) {
    messages.push_back({kind, std::string(text), icon});
  }

  MessageSink* previous_;
};

}  // namespace plexa::testing
