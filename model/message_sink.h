#pragma once

#include <string_view>

namespace plexa {

// How much a message matters, chosen where it is raised:
//  - Error: the operation failed;
//  - Warning: something went wrong or a value was corrected, and the
//    operation goes on (or a failure is being explained);
//  - Note: information that needs no action.
// Front ends map it onto their own presentation: a message box icon, or an
// "error: " / "warning: " / "note: " prefix on a terminal.
enum class Severity { Error, Warning, Note };

// Every message the core shows to the user goes through this interface, so
// the core never touches a console or a window. Each front end makes one and
// passes it to what it calls (model_context.h); the core keeps none.
class MessageSink {
 public:
  virtual ~MessageSink() = default;

  virtual void Show(Severity severity, std::string_view text) = 0;
  // A question with Yes and No buttons; true means Yes.
  virtual bool AskYesNo(std::string_view text) = 0;
};

// Drops every message and answers every question No: for a caller that has
// nobody to tell, such as a benchmark or a fuzzer.
class SilentMessageSink final : public MessageSink {
 public:
  void Show(Severity, std::string_view) override {}
  bool AskYesNo(std::string_view) override { return false; }
};

}  // namespace plexa
