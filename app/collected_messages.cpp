#include "app/collected_messages.h"

namespace plexa {

CollectedMessages::CollectedMessages() : previous_(SetMessageSink(this)) {}

CollectedMessages::~CollectedMessages() { SetMessageSink(previous_); }

void CollectedMessages::Show(Severity severity, std::string_view text) { shown_.push_back({severity, std::string(text)}); }

bool CollectedMessages::AskYesNo(std::string_view text) { return previous_ != nullptr && previous_->AskYesNo(text); }

void CollectedMessages::Replay() const {
  if (previous_ == nullptr) return;
  for (const Message& message : shown_) previous_->Show(message.severity, message.text);
}

}  // namespace plexa
