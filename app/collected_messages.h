#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/message_sink.h"

namespace plexa {

// Keeps the messages the core shows to it, so that a dialog can tell the
// user of one failure in one message instead of a box for each line the
// core reports. Questions go on to the sink it was made with.
class CollectedMessages final : public MessageSink {
 public:
  struct Message {
    Severity severity;
    std::string text;
  };

  explicit CollectedMessages(MessageSink& next) : next_(next) {}
  CollectedMessages(const CollectedMessages&) = delete;
  CollectedMessages& operator=(const CollectedMessages&) = delete;

  void Show(Severity severity, std::string_view text) override;
  bool AskYesNo(std::string_view text) override;

  const std::vector<Message>& Shown() const { return shown_; }
  // Shows what was kept through the sink it was made with, in order.
  void Replay() const;

 private:
  MessageSink& next_;
  std::vector<Message> shown_;
};

}  // namespace plexa
