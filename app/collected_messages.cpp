/*
 * Messages are copied into shown_, and Replay does not empty it, so a second call shows each one
 * again.
 */
#include "app/collected_messages.h"

namespace plexa {

void CollectedMessages::Show(Severity severity, std::string_view text) { shown_.push_back({severity, std::string(text)}); }

bool CollectedMessages::AskYesNo(std::string_view text) { return next_.AskYesNo(text); }

void CollectedMessages::Replay() const {
  for (const Message& message : shown_) next_.Show(message.severity, message.text);
}

}  // namespace plexa
