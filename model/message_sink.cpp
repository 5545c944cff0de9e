/*
 * Holds the one sink that messages go to; the pointer is never null, because a silent sink stands
 * in when none is installed.
 */
#include "model/message_sink.h"

namespace plexa {
namespace {

class SilentSink final : public MessageSink {
 public:
  void Show(Severity, std::string_view) override {}
  bool AskYesNo(std::string_view) override { return false; }
};

SilentSink silentSink;
MessageSink* currentSink = &silentSink;

}  // namespace

MessageSink& Messages() { return *currentSink; }

MessageSink* SetMessageSink(MessageSink* sink) {
  // The silent sink is reported as nullptr, so passing the result back restores the earlier state.
  MessageSink* previous = currentSink == &silentSink ? nullptr : currentSink;
  currentSink = sink ? sink : &silentSink;
  return previous;
}

}  // namespace plexa
